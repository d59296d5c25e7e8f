#include "commands/common/manual_page.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "shell/shell_state.hpp"

namespace {

// The manual is looked for beside the program's own file: when that file's
// path cannot be read, or no manual is there, htmlhelp fails and says which.
TEST(ManualPage, MissingManualOrUnreadableProgramPathIsNamed) {
  const struct {
    platform::ExecutablePathRead program;
    std::string printed;
  } cases[] = {
      {{"", ENAMETOOLONG},
       "The manual could not be found: it is looked for beside the program's own file, whose "
       "path could not be read (/proc/self/exe: File name too long).\n"},
      {{"/nonexistent-folder-for-test/corvantis", 0},
       "/nonexistent-folder-for-test/corvantis.html : not found. \n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const int status = OpenManual(c.program);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.program.path;
    EXPECT_EQ(status, kStatusFailure) << c.program.path;
  }
}

}  // namespace

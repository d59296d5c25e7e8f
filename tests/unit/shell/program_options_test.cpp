#include "shell/program_options.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// -od runs the script beside the program's own file. When that file's path
// cannot be read no script runs, not even -ini's (-od replaces it), and the
// line says so and why.
TEST(ProgramOptions, StartScriptBesideTheProgram) {
  const std::string unread =
      "No start script ran: -od runs the script beside the program's own file, whose path could "
      "not be read (/proc/self/exe: ";
  const struct {
    platform::ExecutablePathRead program;
    const char* ini;
    std::string script;
    std::string failure;
  } cases[] = {
      {{"/opt/c/corvantis", 0}, "", "/opt/c/corvantis.ini", ""},
      {{"/opt/c/corvantis", 0}, "s.txt", "/opt/c/corvantis.ini", ""},
      {{"", ENAMETOOLONG}, "", "", unread + "File name too long)."},
      {{"", ENOENT},
       "s.txt",
       "",
       unread + "No such file or directory). -od replaces -ini:s.txt, which did not run either."},
  };
  for (const auto& c : cases) {
    std::string failure = "left from before";
    EXPECT_EQ(OwnStartScript(c.program, c.ini, failure), c.script) << c.program.error;
    EXPECT_EQ(failure, c.failure);
  }
}

}  // namespace

#include "platform/program_exec.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/child_process.hpp"
#include "unit/test_support/scoped_environment.hpp"
#include "unit/test_support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Programs started by name are found as execvp finds them, although the
// search is made before the fork: the first file of the name on PATH that may
// be run, a script without "#!" read by /bin/sh, and the reason in errno when
// nothing can be started.
class ProgramSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(first_);
    fs::create_directories(second_);
  }

  void Write(const fs::path& path, const std::string& text, mode_t mode) {
    std::ofstream(path) << text;
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }

  // The exit code of the named program run with one argument, or the errno
  // of a start that failed (negated).
  int Run(const std::string& name) {
    const test_support::ScopedEnvironment path("PATH",
                                               (first_.string() + ":" + second_.string()).c_str());
    errno = 0;
    const int status = platform::RunAndWait(name, {"5"}, nullptr, 50);
    return status == platform::kChildNotStarted ? -errno : status;
  }

  test_support::TempFolder folder_{"corv-exec"};
  fs::path first_ = fs::path(folder_.Path()) / "first";
  fs::path second_ = fs::path(folder_.Path()) / "second";
};

TEST_F(ProgramSearch, FindsWhatExecvpWouldRun) {
  Write(first_ / "shadowed", "#!/bin/sh\nexit 1\n", 0600);  // may not be run: skipped
  Write(second_ / "shadowed", "#!/bin/sh\nexit \"$1\"\n", 0700);
  Write(second_ / "plain-script", "exit $(($1 + 1))\n", 0700);  // no "#!" line
  Write(first_ / "not-runnable", "#!/bin/sh\nexit 0\n", 0600);
  fs::create_directories(second_ / "a-folder");
  const std::pair<const char*, int> cases[] = {
      {"shadowed", 5},       {"plain-script", 6},  {"not-runnable", -EACCES},
      {"a-folder", -EACCES}, {"nowhere", -ENOENT}, {"", -ENOENT},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(Run(name), expected) << name;
}

TEST_F(ProgramSearch, ANameWithASlashIsNotSearched) {
  Write(second_ / "only-here", "#!/bin/sh\nexit 3\n", 0700);
  EXPECT_EQ(Run((second_ / "only-here").string()), 3);
  EXPECT_EQ(Run("second/only-here"), -ENOENT);  // relative to the current folder
}

}  // namespace

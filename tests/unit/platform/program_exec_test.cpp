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
// places are listed before the fork: each file of the name on PATH is tried
// in order, and a place where nothing starts (no file, a script whose
// interpreter is missing, one that may not be run) gives way to the next; a
// script without "#!" is read by /bin/sh; any other error ends the search.
// When nothing can be started, the first file of the name that was found is
// named, with why it did not start (a missing interpreter gives ENOENT);
// without one, the reason is execvp's errno (EACCES when some place may not
// be run).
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

  // The exit code of the named program run with one argument, or why a start
  // failed (the errno value, negated); found_ is then the file found that did
  // not start, relative to the test's folder.
  int Run(const std::string& name) {
    const test_support::ScopedEnvironment path("PATH",
                                               (first_.string() + ":" + second_.string()).c_str());
    const platform::ChildRun run = platform::RunAndWait(name, {"5"}, nullptr, 50);
    found_ = fs::path(run.found_not_started).lexically_relative(folder_.Path()).string();
    return run.status == platform::kChildNotStarted ? -run.error_number : run.status;
  }

  test_support::TempFolder folder_{"corv-exec"};
  fs::path first_ = fs::path(folder_.Path()) / "first";
  fs::path second_ = fs::path(folder_.Path()) / "second";
  std::string found_;
};

TEST_F(ProgramSearch, FindsWhatExecvpWouldRun) {
  const std::string works = "#!/bin/sh\nexit \"$1\"\n";
  const std::string broken = "#!/nonexistent/interpreter\n";
  Write(first_ / "shadowed", "#!/bin/sh\nexit 1\n", 0600);  // may not be run: skipped
  Write(second_ / "shadowed", works, 0700);
  Write(first_ / "interpreter-missing", broken, 0700);  // nothing starts there: skipped
  Write(second_ / "interpreter-missing", works, 0700);
  Write(second_ / "plain-script", "exit $(($1 + 1))\n", 0700);  // no "#!" line
  Write(first_ / "not-runnable", "#!/bin/sh\nexit 0\n", 0600);
  Write(first_ / "denied-then-broken", works, 0600);
  Write(second_ / "denied-then-broken", broken, 0700);
  Write(second_ / "only-broken", broken, 0700);
  Write(first_ / "broken-then-denied", broken, 0700);
  Write(second_ / "broken-then-denied", works, 0600);
  fs::create_directories(second_ / "a-folder");
  // A link that leads to itself is no missing file: the search ends there.
  fs::create_symlink("looped", first_ / "looped");
  Write(second_ / "looped", works, 0700);
  const struct {
    const char* name;
    int expected;
    std::string found;  // when nothing started: the file named
  } cases[] = {
      {"shadowed", 5, ""},
      {"interpreter-missing", 5, ""},
      {"plain-script", 6, ""},
      {"not-runnable", -EACCES, "first/not-runnable"},
      {"denied-then-broken", -EACCES, "first/denied-then-broken"},
      {"only-broken", -ENOENT, "second/only-broken"},
      {"broken-then-denied", -ENOENT, "first/broken-then-denied"},
      {"a-folder", -EACCES, "second/a-folder"},
      {"looped", -ELOOP, ""},
      {"nowhere", -ENOENT, ""},
      {"", -ENOENT, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.name), c.expected) << c.name;
    if (c.expected < 0) {
      EXPECT_EQ(found_, c.found) << c.name;
    }
  }
}

TEST_F(ProgramSearch, ANameWithASlashIsNotSearched) {
  Write(second_ / "only-here", "#!/bin/sh\nexit 3\n", 0700);
  EXPECT_EQ(Run((second_ / "only-here").string()), 3);
  EXPECT_EQ(Run("second/only-here"), -ENOENT);  // relative to the current folder
  EXPECT_EQ(found_, "");
  Write(second_ / "broken", "#!/nonexistent/interpreter\n", 0700);
  EXPECT_EQ(Run((second_ / "broken").string()), -ENOENT);
  EXPECT_EQ(found_, "second/broken");
}

}  // namespace

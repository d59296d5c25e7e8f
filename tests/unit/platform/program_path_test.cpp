#include "platform/program_path.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "unit/test_support/temp_folder.hpp"

namespace {

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

// The kernel marks the link of a program whose file was removed or replaced
// while it runs with " (deleted)": the path without the mark names the file
// now there (an upgrade's), so the files beside the program are still found.
// A file that is named so itself and is the running one keeps its name.
TEST(ProgramPath, RemovedMarkIsNoPartOfThePath) {
  test_support::TempFolder folder("corv-exe");
  const std::string marked = folder.Path() + "/corvantis (deleted)";
  const std::string plain = folder.Path() + "/corvantis";
  std::ofstream(marked) << "a";
  std::ofstream(plain) << "b";
  const struct stat marked_file = StatOf(marked);
  const struct stat plain_file = StatOf(plain);
  const struct {
    std::string link_text;
    struct stat running;
    std::string path;
  } cases[] = {
      {marked, plain_file, plain},    // removed; replaced by another file
      {marked, marked_file, marked},  // its own name ends so
      {plain, plain_file, plain},     // not removed
      {folder.Path() + "/gone (deleted)", plain_file, folder.Path() + "/gone"},  // nothing there
      {marked + " (deleted)", marked_file, marked},  // that file removed in its turn
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::WithoutRemovedMark(c.link_text, c.running.st_dev, c.running.st_ino), c.path)
        << c.link_text;
  }
}

TEST(ProgramPath, ReadsTheRunningProgramsFile) {
  const platform::ExecutablePathRead read = platform::ReadExecutablePath();
  ASSERT_EQ(read.error, 0);
  const struct stat named = StatOf(read.path);
  const struct stat running = StatOf("/proc/self/exe");
  EXPECT_EQ(named.st_ino, running.st_ino);
  EXPECT_EQ(named.st_dev, running.st_dev);
  EXPECT_EQ(platform::ExecutablePath(), read.path);
}

}  // namespace

#include "shell/output_redirection.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/console_print.hpp"
#include "unit/test_support/temp_folder.hpp"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Points standard output at a file of the test's own for the test's length,
// as a caller's shell redirection would.
class OutputRedirection : public ::testing::Test {
 protected:
  void SetUp() override {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int fd = open((folder_ / "caller.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
  }
  void TearDown() override {
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  test_support::TempFolder temp_{"corv-redirect"};
  const std::filesystem::path folder_{temp_.Path()};

 private:
  int saved_ = -1;
};

TEST_F(OutputRedirection, CommandOutputGoesToFileAndCallerOutputSurvives) {
  const std::string target = (folder_ / "out.txt").string();
  {
    CommandArgs args = {"ls", "-tofile:" + target + "+", "bucket"};
    COutputRedirection redirection;
    redirection.RedirectOutput(args, "ls -tofile:x+ bucket");
    EXPECT_EQ(args, (CommandArgs{"ls", "bucket"}));
    EXPECT_TRUE(redirection.Redirected());
    platform::ConsolePrintf("printed %S\n", "text");
    std::cout << "streamed text\n";
  }
  platform::ConsolePrintf("after\n");
  std::cout.flush();
  std::fflush(stdout);
  EXPECT_EQ(ReadFile(target),
            "\n-----------------------------------\nls -tofile:x+ bucket\nprinted text\n"
            "streamed text\n");
  EXPECT_EQ(ReadFile(folder_ / "caller.txt"), "after\n");
}

TEST_F(OutputRedirection, NoFlagChangesNothing) {
  CommandArgs args = {"ls", "bucket"};
  COutputRedirection redirection;
  redirection.RedirectOutput(args, "ls bucket");
  EXPECT_FALSE(redirection.Redirected());
  EXPECT_FALSE(redirection.RedirectFailed());
  EXPECT_EQ(args.size(), 2u);
}

TEST_F(OutputRedirection, UnopenableFileFailsAndKeepsOutput) {
  CommandArgs args = {"ls", "-tofile:" + (folder_ / "none" / "out.txt").string()};
  {
    COutputRedirection redirection;
    redirection.RedirectOutput(args, "ls");
    EXPECT_TRUE(redirection.RedirectFailed());
    EXPECT_FALSE(redirection.Redirected());
  }
  std::fflush(stdout);
  EXPECT_EQ(ReadFile(folder_ / "caller.txt"), "Error redirecting output to file '" +
                                                  (folder_ / "none" / "out.txt").string() +
                                                  "' : No such file or directory\n");
}

}  // namespace

#include "shell/command_line_masking.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineMasking, SecretsAreMasked) {
  const struct {
    const char* line;
    const char* masked;
  } cases[] = {
      {"saveauth AKIAEXAMPLE wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY work -tofile:a.txt",
       "saveauth AKIAEXAMPLE wJalrXUtnF... work -tofile:a.txt"},
      {"SaveAuth  AKIA  \"wJalrXUtnFEMI K7MDENG\"", "SaveAuth  AKIA  wJalrXUtnF..."},
      {"saveauth AKIA short", "saveauth AKIA short..."},
      {"saveauth AKIA", "saveauth AKIA"},
      {"setopt -clientencpwd:MyPassw0rd -timer:1", "setopt -clientencpwd:******** -timer:1"},
      {"setopt /ClientEncPwd:\"two words\" -tofile:+", "setopt /ClientEncPwd:******** -tofile:+"},
      {"setopt -clientencpwdhint:my-dog", "setopt -clientencpwdhint:my-dog"},
      {"ls mybucket/saveauth -tofile:out.txt", "ls mybucket/saveauth -tofile:out.txt"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskSecretsInCommandLine(c.line), c.masked) << c.line;
}

}  // namespace

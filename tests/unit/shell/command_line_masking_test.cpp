#include "shell/command_line_masking.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineMasking, SecretsAreMasked) {
  const struct {
    const char* line;
    const char* masked;
  } cases[] = {
      {"saveauth AKIAEXAMPLE wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY work -tofile:a.txt",
       "saveauth AKIAEXAMPLE wJal... work -tofile:a.txt"},
      {"SaveAuth  AKIA  \"wJalrXUtnFEMI K7MDENG\"", "SaveAuth  AKIA  wJal..."},
      {"saveauth AKIA short", "saveauth AKIA ..."},
      {"saveauth a b", "saveauth a ..."},
      {"saveauth AKIA 0123456789abcde", "saveauth AKIA ..."},
      {"c3 saveauth AKIA 0123456789abcdef", "c3 saveauth AKIA 0123..."},
      {"saveauth AKIA", "saveauth AKIA"},
      {"setopt -clientencpwd:MyPassw0rd -timer:1", "setopt -clientencpwd:******** -timer:1"},
      {"setopt /ClientEncPwd:\"two words\" -tofile:+", "setopt /ClientEncPwd:******** -tofile:+"},
      {"setopt -clientencpwdhint:my-dog", "setopt -clientencpwdhint:my-dog"},
      {"setopt -clientencpwd:", "setopt -clientencpwd:"},
      {"ls mybucket/saveauth -tofile:out.txt", "ls mybucket/saveauth -tofile:out.txt"},
      {"setopt -proxyserver:http://bob:pass@10.0.0.1:8080 -timer:on",
       "setopt -proxyserver:http://***@10.0.0.1:8080 -timer:on"},
      {"c2 setopt /ProxyServer:\"bob:p w@proxy:3128\"", "c2 setopt /ProxyServer:***@proxy:3128"},
      {"setopt -proxyserver:http://10.0.0.1:8080", "setopt -proxyserver:http://10.0.0.1:8080"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskSecretsInCommandLine(c.line), c.masked) << c.line;
}

}  // namespace

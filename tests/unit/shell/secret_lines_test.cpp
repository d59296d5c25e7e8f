/*
 * Checks that secrets on a command line are masked with eight asterisks while everything else,
 * quotes included, stays as typed: the third word of saveauth and the value of the clientencpwd
 * option, in any case and with - or / before it. A line without such a value comes back unchanged.
 */
#include <gtest/gtest.h>

#include "shell/secret_lines.hpp"

namespace {

TEST(SecretLines, SecretsAreMaskedAndNothingElse) {
  struct Case {
    std::string line;
    std::string masked;
  };
  const Case cases[] = {
      {"saveauth AKID SECRETKEY name", "saveauth AKID ******** name"},
      {"SaveAuth AKID \"SECRET KEY\" \"my name\"", "SaveAuth AKID \"********\" \"my name\""},
      {"saveauth SAME SAME", "saveauth SAME ********"},
      {"saveauth AKID", "saveauth AKID"},
      {"setopt -retry:3 -clientencpwd:pa55 -timer:on",
       "setopt -retry:3 -clientencpwd:******** -timer:on"},
      {"setopt /ClientEncPwd:\"a b\"", "setopt /ClientEncPwd:\"********\""},
      {"setopt -clientencpwd:", "setopt -clientencpwd:"},
      {"setopt -clientencpwdhint:hint", "setopt -clientencpwdhint:hint"},
      {"ls saveauth a b", "ls saveauth a b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskSecretsInLine(c.line), c.masked) << c.line;
    // Carrying a secret must hold for exactly the lines that masking changes; "saveauth SAME SAME"
    // shows that masking goes by position, not by matching text.
    EXPECT_EQ(LineCarriesSecret(c.line), c.line != c.masked) << c.line;
  }
}

}  // namespace

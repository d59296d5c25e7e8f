/*
 * Checks how a command line splits into words: runs of spaces separate words, quotes group text
 * and are dropped, and quoted text joins whatever touches it.
 */
#include "shell/tokenizer.hpp"

#include <gtest/gtest.h>

namespace {

struct TokenCase {
  const char* line;
  CommandArgs tokens;
};

TEST(Tokenizer, Table) {
  // An empty quoted pair gives no word, an unclosed quote runs to the end of the line, and tabs
  // and backslashes stay inside a word.
  const TokenCase cases[] = {
      {"", {}},
      {"    ", {}},
      {"ls \"my folder\"/x -r", {"ls", "my folder/x", "-r"}},
      {"ls -cond:\"size > 0\"", {"ls", "-cond:size > 0"}},
      {"a \"\" b", {"a", "b"}},
      {"echo \"open quote  runs", {"echo", "open quote  runs"}},
      {"tab\there  x", {"tab\there", "x"}},
      {"back\\slash", {"back\\slash"}},
      {"  lead  trail  ", {"lead", "trail"}},
  };
  for (const auto& c : cases) EXPECT_EQ(TokenizeCommandLine(c.line), c.tokens) << c.line;
}

}  // namespace

/*
 * Checks the pattern matcher, where * takes any run of bytes, ? one byte, and every other
 * character, brackets included, matches itself. Also checks whether a pattern holds either
 * wildcard.
 */
#include "foundation/wildcards.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WildcardMatch, Table) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  // Letters match in either case (*.png matches PHOTO.PNG), and a match must cover the whole text,
  // so photo.png.txt is refused. Two-byte é needs two ?.
  const Case cases[] = {
      {"*", "", true},
      {"*", "anything.at/all", true},
      {"", "", true},
      {"", "a", false},
      {"a", "", false},
      {"*.png", "PHOTO.PNG", true},
      {"*.png", "photo.png.txt", false},
      {"a?c", "a.c", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a**", "a", true},
      {"*b", "abab", true},
      {"*b", "abac", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"?", "\xC3\xA9", false},  // one byte per '?'
      {"??", "\xC3\xA9", true},
      {"\xC3\xA9*", "\xC3\xA9t\xC3\xA9", true},
      {"[a]", "a", false},  // brackets are plain characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
  }
}

TEST(HasWildcards, FindsStarOrQuestionMark) {
  EXPECT_TRUE(HasWildcards("a*"));
  EXPECT_TRUE(HasWildcards("?"));
  EXPECT_FALSE(HasWildcards("plain/name.txt"));
  EXPECT_FALSE(HasWildcards(""));
}

}  // namespace

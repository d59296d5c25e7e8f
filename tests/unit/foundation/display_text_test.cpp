#include "foundation/display_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DisplayCase {
  std::string raw;
  std::string shown;
};

TEST(DisplayText, EscapesControlsAndBadBytesKeepsEveryOtherCharacter) {
  const std::vector<DisplayCase> cases = {
      {"plain/key name.txt", "plain/key name.txt"},
      {"", ""},
      {"a\x1b]0;title\x07z", "a\\x1b]0;title\\x07z"},  // window title sequence
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},            // clear screen, cursor home
      {"fake\rreal", "fake\\x0dreal"},
      {"two\nlines", "two\\x0alines"},
      {"tab\there", "tab\\x09here"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"csi\xc2\x9b"
       "31m",
       "csi\\u009b31m"},                                       // C1 CSI U+009B
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\u0080\\u009f\xc2\xa0"},  // C1 bounds; NBSP stays
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},  // CJK
      {"\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!"},                // emoji
      {"\xef\xbf\xbd", "\xef\xbf\xbd"},  // a real U+FFFD is a character like any other
      {"back\\slash\\x1b", "back\\slash\\x1b"},
      {"bad\xff", "bad\\xff"},
      {"\x9b"
       "31m",
       "\\x9b31m"},                      // lone C1 byte, not UTF-8
      {"cut\xe6\x97", "cut\\xe6\\x97"},  // truncated sequence
      {"\xe6\x97"
       "x",
       "\\xe6\\x97x"},                               // broken sequence resumes at x
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // surrogate half
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
  };
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(DisplayText(c.raw), c.shown) << c.shown;
  }
}

TEST(DisplayDocument, KeepsLineEndsAndTabsEscapesTheRest) {
  const std::vector<DisplayCase> cases = {
      {"<A>\n\t<B>x</B>\r\n</A>\n", "<A>\n\t<B>x</B>\r\n</A>\n"},
      {"over\rwrite\n", "over\\x0dwrite\n"},
      {"end\r", "end\\x0d"},
      {"\x1b[1A\n\xc2\x9b\xff", "\\x1b[1A\n\\u009b\\xff"},
      {"caf\xc3\xa9\n", "caf\xc3\xa9\n"},
  };
  for (const DisplayCase& c : cases) {
    EXPECT_EQ(DisplayDocument(c.raw), c.shown) << c.shown;
  }
}

}  // namespace

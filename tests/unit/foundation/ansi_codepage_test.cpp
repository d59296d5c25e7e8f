#include "foundation/ansi_codepage.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WideToAnsi, MapsToWindows1252) {
  struct Case {
    std::wstring wide;
    std::string ansi;
  };
  const Case cases[] = {
      {L"", ""},
      {L"plain ASCII 0-9", "plain ASCII 0-9"},
      {L"caf\u00E9 \u00FF", "caf\xE9 \xFF"},
      // Characters of the bytes 80 to 9F.
      {L"\u20AC\u201A\u2122\u0178\u017E", "\x80\x82\x99\x9F\x9E"},
      // Characters the code page lacks.
      {L"\u4E2D\u0100x\U0001F600", "??x?"},
      // A letter and a combining mark become the precomposed letter.
      {L"e\u0301A\u030AS\u030C", "\xE9\xC5\x8A"},
      // No precomposed form: the parts are written separately.
      {L"q\u0301", "q?"},
      // The text ends at its first zero.
      {std::wstring(L"ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(WideToAnsi(c.wide), c.ansi);
}

TEST(WideToAnsi, UTF16SurrogatePairIsOneCharacter) {
  EXPECT_EQ(WideToAnsi(u"a\U0001F600b"), "a?b");
  EXPECT_EQ(WideToAnsi(u"\u00E9\u20AC"), "\xE9\x80");
}

TEST(AnsiToWide, ReadsEveryByteBack) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
  EXPECT_EQ(AnsiToWide("\x80\xE9"), L"\u20AC\u00E9");
}

}  // namespace

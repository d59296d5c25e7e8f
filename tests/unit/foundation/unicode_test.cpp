/*
 * Checks the whole-string converters between UTF-8 and wide strings: empty input, round trips of
 * three- and four-byte sequences, and ill-formed bytes becoming U+FFFD.
 */
#include "foundation/unicode.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Unicode, RoundTrips) {
  EXPECT_EQ(UTF8ToWide(""), L"");
  EXPECT_EQ(WideToUTF8(L""), "");
  // Three CJK ideographs: nine bytes.
  const std::string cjk = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97";
  EXPECT_EQ(UTF8ToWide(cjk).size(), 3u);
  EXPECT_EQ(WideToUTF8(UTF8ToWide(cjk)), cjk);
  // A four-byte sequence is one character.
  const std::string emoji = "\xF0\x9F\x98\x80";
  // One wide character holds the whole code point here, not a surrogate pair.
  EXPECT_EQ(UTF8ToWide(emoji), std::wstring(1, static_cast<wchar_t>(0x1F600)));
  EXPECT_EQ(WideToUTF8(UTF8ToWide(emoji)), emoji);
}

TEST(Unicode, IllFormedBytesBecomeReplacement) {
  // The overlong pair gives two replacements, one per byte; the cut sequence gives one.
  EXPECT_EQ(UTF8ToWide("\xC0\x80"), std::wstring(2, static_cast<wchar_t>(0xFFFD)));
  EXPECT_EQ(UTF8ToWide("a\xE4\xB8"), std::wstring(L"a") + static_cast<wchar_t>(0xFFFD));
}

}  // namespace

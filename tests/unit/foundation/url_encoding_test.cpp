/*
 * Checks byte-wise percent-encoding of keys, encoding from UTF-16, decoding to UTF-16, and the
 * reading of one hex pair.
 */
#include "foundation/url_encoding.hpp"

#include <gtest/gtest.h>

namespace {

TEST(URLEncode, Table) {
  struct Case {
    std::string key;
    const char* encoded;
  };
  // Only ASCII letters and digits pass unchanged. Every other byte, even -._~, becomes % and two
  // lowercase hex digits.
  const Case cases[] = {
      {"", ""},
      {"dir/file name.txt", "dir%2ffile%20name%2etxt"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"},
      {"-._~+&=?%", "%2d%2e%5f%7e%2b%26%3d%3f%25"},
      {"\xC3\xA9", "%c3%a9"},
      {"\xF0\x9F\x98\x80", "%f0%9f%98%80"},
      // Ill-formed and cut sequences are encoded byte by byte, never dropped:
      // a shorter key would name another object.
      {"ab\xFF"
       "cd",
       "ab%ffcd"},
      {"ab\xC3", "ab%c3"},
      {"a\xED\xA0\x80z", "a%ed%a0%80z"},
      {"\xFF", "%ff"},
      // A zero byte is encoded too: cut there, "\0x" would name the bucket.
      {std::string("a\0b", 3), "a%00b"},
      {std::string("\0x", 2), "%00x"},
      {std::string("x\0", 2), "x%00"},
  };
  for (const Case& c : cases) EXPECT_EQ(URLEncode(c.key), c.encoded) << c.key;
}

TEST(URLEncodeWide, StopsAtUnpairedSurrogate) {
  EXPECT_EQ(URLEncodeWide(u"a b"), "a%20b");
  // Encoding stops at a lone surrogate and keeps what came before it, so "ab", U+DC00, "cd" gives
  // "ab".
  EXPECT_EQ(URLEncodeWide(std::u16string(u"ab") + char16_t(0xDC00) + u"cd"), "ab");
  EXPECT_EQ(URLEncodeWide(std::u16string(u"ab") + char16_t(0xD800)), "ab");
}

TEST(UTF8ToNewWideBuffer, ConvertsTheWellFormedPrefix) {
  EXPECT_EQ(UTF8ToNewWideBuffer("\xE4\xB8\xAD\xF0\x9F\x98\x80"), u"\u4E2D\U0001F600");
  EXPECT_EQ(UTF8ToNewWideBuffer("ok\xC0\x80"), u"ok");
  EXPECT_EQ(UTF8ToNewWideBuffer(""), u"");
}

TEST(URLDecodeToWide, Table) {
  struct Case {
    const char* encoded;
    std::u16string decoded;
  };
  // Decoding forgives bad escapes. A trailing % is dropped, and %zz and %4 lose the % but keep the
  // rest. + becomes a blank and hex of either case is read. A byte left ill-formed, such as %ff,
  // is dropped.
  const Case cases[] = {
      {"a+b%20c", u"a b c"}, {"%c3%A9", u"\u00E9"}, {"100%", u"100"}, {"%zz1", u"zz1"},
      {"%4", u"4"},          {"%2F%2f", u"//"},     {"ok%ff", u"ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(URLDecodeToWide(c.encoded), c.decoded) << c.encoded;
}

TEST(HexPairToByte, DigitsOfEitherCase) {
  // High digit first, so ('0','9') gives 9; a non-hex digit gives -1.
  EXPECT_EQ(HexPairToByte('f', 'F'), 255);
  EXPECT_EQ(HexPairToByte('0', '9'), 9);
  EXPECT_EQ(HexPairToByte('g', '0'), -1);
}

}  // namespace

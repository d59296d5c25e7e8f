/*
 * Checks the two buffer converters between UTF-8 and UTF-16 through a pair of helpers that give
 * each call a fixed-size target and keep only what the call reports written. Each table case fixes
 * the source, the target's room, the flag, the expected result code and the prefix converted
 * before that code. The last test encodes one unit from each encoding width and decodes the bytes
 * back.
 */
#include "foundation/unicode_buffers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeOutcome {
  int code;
  std::u16string text;
};

// Fills a target of room UTF-16 units with zeros, lets the converter write into it, then cuts it
// to the count passed back through written, so a conversion that stops early keeps only the units
// written before the stop. Strict mode unless a flag is given.
DecodeOutcome Decode(const std::string& bytes, std::size_t room, int flags = strictConversion) {
  std::u16string target(room, u'\0');
  std::size_t written = 0;
  const int code = DecodeUTF8ToUTF16(bytes.data(), bytes.data() + bytes.size(), target.data(),
                                     target.data() + target.size(), flags, &written);
  target.resize(written);
  return {code, target};
}

struct EncodeOutcome {
  int code;
  std::string text;
};

// The same in the other direction, with room counted in bytes: room 3 for U+1F600, which needs
// four, gives targetExhausted and an empty text.
EncodeOutcome Encode(const std::u16string& units, std::size_t room, int flags = strictConversion) {
  std::string target(room, '\0');
  std::size_t written = 0;
  const int code = EncodeUTF16AsUTF8(units.data(), units.data() + units.size(), target.data(),
                                     target.data() + target.size(), flags, &written);
  target.resize(written);
  return {code, target};
}

TEST(DecodeUTF8ToUTF16, ResultCodesAndConvertedPrefix) {
  struct Case {
    std::string bytes;
    std::size_t room;
    int flags;
    int code;
    std::u16string text;
  };
  // The kept prefix shows where decoding stopped: in "ab\x80" the lone continuation byte is
  // refused after both letters are written. An encoded surrogate is refused even in lenient mode.
  // A pair needs two units, so with room 2 and "a" already written, the emoji is not written at
  // all.
  const Case cases[] = {
      {"", 4, strictConversion, conversionOK, u""},
      {"abc", 3, strictConversion, conversionOK, u"abc"},
      {"\xC3\xA9", 4, strictConversion, conversionOK, u"\u00E9"},
      {"\xE4\xB8\xAD", 4, strictConversion, conversionOK, u"\u4E2D"},
      {"\xF0\x9F\x98\x80", 4, strictConversion, conversionOK, u"\U0001F600"},
      // Overlong form, encoded surrogate, bytes that never lead.
      {"\xC0\x80", 4, strictConversion, sourceIllegal, u""},
      {"\xED\xA0\x80", 4, strictConversion, sourceIllegal, u""},
      {"a\xED\xA0\x80", 4, lenientConversion, sourceIllegal, u"a"},
      {"ab\xF5\x80\x80\x80", 8, strictConversion, sourceIllegal, u"ab"},
      {"ab\x80", 8, strictConversion, sourceIllegal, u"ab"},
      // A sequence cut short by the end of the source.
      {"ab\xE4\xB8", 8, strictConversion, sourceExhausted, u"ab"},
      {"\xF0\x9F\x98", 8, strictConversion, sourceExhausted, u""},
      // No room for the next unit, or for the second unit of a pair.
      {"abc", 2, strictConversion, targetExhausted, u"ab"},
      {"a\xF0\x9F\x98\x80", 2, strictConversion, targetExhausted, u"a"},
  };
  for (const Case& c : cases) {
    const DecodeOutcome got = Decode(c.bytes, c.room, c.flags);
    EXPECT_EQ(got.code, c.code) << c.bytes;
    EXPECT_EQ(got.text, c.text) << c.bytes;
  }
}

TEST(EncodeUTF16AsUTF8, ResultCodesAndConvertedPrefix) {
  struct Case {
    std::u16string units;
    std::size_t room;
    int flags;
    int code;
    std::string text;
  };
  // A low surrogate with nothing before it, or a high one followed by a plain unit, is
  // sourceIllegal in strict mode. A high surrogate at the very end is sourceExhausted in both
  // modes, since its partner could still follow. Lenient mode writes a lone surrogate as three
  // bytes.
  const Case cases[] = {
      {u"", 4, strictConversion, conversionOK, ""},
      {u"a\u00E9\u4E2D", 6, strictConversion, conversionOK, "a\xC3\xA9\xE4\xB8\xAD"},
      {u"\U0001F600", 4, strictConversion, conversionOK, "\xF0\x9F\x98\x80"},
      // Three CJK ideographs take nine bytes.
      {u"\u4E2D\u6587\u5B57", 9, strictConversion, conversionOK,
       "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"},
      {std::u16string(u"a") + char16_t(0xDC00), 8, strictConversion, sourceIllegal, "a"},
      {std::u16string(u"a") + char16_t(0xD800) + u"b", 8, strictConversion, sourceIllegal, "a"},
      {std::u16string(u"ab") + char16_t(0xD83D), 8, strictConversion, sourceExhausted, "ab"},
      {std::u16string(u"ab") + char16_t(0xD83D), 8, lenientConversion, sourceExhausted, "ab"},
      // Lenient mode writes a lone surrogate by itself.
      {std::u16string(1, char16_t(0xDC00)), 8, lenientConversion, conversionOK, "\xED\xB0\x80"},
      {std::u16string(1, char16_t(0xD800)) + u"b", 8, lenientConversion, conversionOK,
       "\xED\xA0\x80"
       "b"},
      {u"a\u00E9", 2, strictConversion, targetExhausted, "a"},
      {u"\U0001F600", 3, strictConversion, targetExhausted, ""},
  };
  for (const Case& c : cases) {
    const EncodeOutcome got = Encode(c.units, c.room, c.flags);
    EXPECT_EQ(got.code, c.code) << c.text;
    EXPECT_EQ(got.text, c.text);
  }
}

TEST(UnicodeBuffers, RoundTripOfEveryPlane) {
  // The units sit on each width's edges: 0x7F and 0x80 (one and two bytes), 0x7FF and 0x800 (two
  // and three), 0xFFFF and U+10000 (three and four), and U+10FFFF, the last code point. That is 20
  // bytes and 10 units, well inside room 64.
  std::u16string units = u"x\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF";
  const EncodeOutcome encoded = Encode(units, 64);
  // ASSERT ends the test here, so a failed encoding is never decoded.
  ASSERT_EQ(encoded.code, conversionOK);
  const DecodeOutcome decoded = Decode(encoded.text, 64);
  ASSERT_EQ(decoded.code, conversionOK);
  EXPECT_EQ(decoded.text, units);
}

}  // namespace

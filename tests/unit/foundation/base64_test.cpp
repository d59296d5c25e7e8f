/*
 * Checks Base64Encode on known texts, on binary bytes including a zero byte, and on lengths that
 * end with two, one or no padding marks or run past a line break.
 */
#include "foundation/base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Encode(const std::string& text) {
  return Base64Encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

TEST(Base64, KnownTexts) {
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) EXPECT_EQ(Encode(c.input), c.expected) << c.input;
  // Binary bytes, a zero byte among them.
  EXPECT_EQ(Encode(std::string("\xff\xfe\x00?>", 5)), "//4APz4=");
}

// Every 3 bytes give 4 characters, with the last group padded. 16 bytes give 24 characters ending
// in "==", 20 give 28 ending in "=", and 48 fill exactly 64 with no line break. 49 bytes give 68
// characters plus one line feed after the 64th.
TEST(Base64, LengthsAndLineFeeds) {
  const struct {
    std::size_t bytes;
    std::size_t chars;
    std::string ending;
    bool lineFeed;
  } cases[] = {
      {16, 24, "==", false},
      {20, 28, "=", false},
      {48, 64, "", false},
      {49, 69, "==", true},
  };
  for (const auto& c : cases) {
    const std::vector<unsigned char> bytes(c.bytes, 0x5A);
    const std::string text = Base64Encode(bytes.data(), bytes.size());
    EXPECT_EQ(text.size(), c.chars) << c.bytes;
    EXPECT_TRUE(text.ends_with(c.ending)) << c.bytes;
    EXPECT_EQ(text.find('\n') != std::string::npos, c.lineFeed) << c.bytes;
    if (c.lineFeed) {
      EXPECT_EQ(text.find('\n'), 64u);
    }
  }
}

}  // namespace

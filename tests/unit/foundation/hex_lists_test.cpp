#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/data_protection.hpp"
#include "foundation/hex_lists.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

TEST(HexLists, TextListsHoldUTF16Units) {
  struct Case {
    std::wstring text;
    std::string list;
  };
  const Case cases[] = {
      {L"", ""},
      {L"A", "41"},
      {L"AB", "41,42"},
      {L"\x00e9\x20ac", "e9,20ac"},
      {L"\x1F600", "d83d,de00"},  // outside the BMP: a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToHexList(c.text), c.list);
    EXPECT_EQ(HexListToText(std::wstring(c.list.begin(), c.list.end())), c.text);
  }
  EXPECT_EQ(TextToHexList(std::wstring(60000, L'a')).size(), 50000u * 3 - 1);
}

TEST(HexLists, ReadingIsLenient) {
  EXPECT_EQ(HexListToText(L"41,,42,"), L"AB");  // empty pieces are skipped
  EXPECT_EQ(HexListToText(L"41,0,42"), L"A");   // a zero unit ends the text
  EXPECT_EQ(HexListToText(L"4A,6b"), L"Jk");    // either letter case
}

TEST(HexLists, BlobLists) {
  EXPECT_EQ(BlobToHexList({0x01, 0x00, 0xD0}), L"1,0,d0");
  EXPECT_EQ(HexListToBlob(L"1,0,d0"), (std::vector<unsigned char>{0x01, 0x00, 0xD0}));
  EXPECT_EQ(HexListToBlob(L"1ff"), (std::vector<unsigned char>{0xff}));  // low 8 bits
  EXPECT_TRUE(HexListToBlob(L"").empty());
}

TEST(DataProtection, RoundTripsOnlyWithTheSameSecretAndEntropy) {
  test_support::TempHome home;
  std::wstring blob;
  EXPECT_FALSE(DPAPIProtect(L"", L"e", blob));
  ASSERT_TRUE(DPAPIProtect(L"secret \x00e9\x1F600", L"entropy", blob));
  std::wstring text;
  ASSERT_TRUE(DPAPIUnprotect(blob, L"entropy", text));
  EXPECT_EQ(text, L"secret \x00e9\x1F600");
  struct stat info {};
  ASSERT_EQ(::stat((home.Path() + "/protection.key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  EXPECT_FALSE(DPAPIUnprotect(blob, L"other", text));
  std::wstring tampered = blob;
  tampered[tampered.size() - 1] = (tampered.back() == L'1') ? L'2' : L'1';
  EXPECT_FALSE(DPAPIUnprotect(tampered, L"entropy", text));
  {
    test_support::TempHome another_user;  // another secret: as on another machine
    EXPECT_FALSE(DPAPIUnprotect(blob, L"entropy", text));
  }
}

}  // namespace

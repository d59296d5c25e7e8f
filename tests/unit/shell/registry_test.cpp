#include <gtest/gtest.h>

#include "platform/user_store.hpp"
#include "shell/c_numbers.hpp"
#include "shell/registry.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

const std::wstring kKey = L"Software\\Corvantis\\setopt";

class RegistryTest : public ::testing::Test {
 protected:
  test_support::TempHome home_;
};

TEST_F(RegistryTest, OpeningCreatesTheKeyAndAbsentValuesReadEmpty) {
  CRegistry registry(CRegistry::kCreate | CRegistry::kReRead);
  EXPECT_FALSE(CRegistry::KeyExists(kKey));
  ASSERT_TRUE(registry.Open(kKey));
  EXPECT_TRUE(CRegistry::KeyExists(kKey));
  CRegEntry& entry = registry[L"retry"];
  EXPECT_FALSE(entry.Exists());
  EXPECT_EQ(entry.Type(), REG_NONE_TYPE);
  EXPECT_EQ(entry.GetString(), L"");
  EXPECT_EQ(entry.GetDWORD(), 0u);
  EXPECT_EQ(entry.GetInt(), 0);

  CRegistry without_create(0);
  EXPECT_FALSE(without_create.Open(L"Software\\Corvantis\\absent"));
}

TEST_F(RegistryTest, ValuesAreWrittenThroughAndFoundWithoutCase) {
  {
    CRegistry registry(CRegistry::kCreate | CRegistry::kReRead);
    ASSERT_TRUE(registry.Open(kKey));
    registry[L"retry"].SetInt(7);
    registry[L"long"].SetString(std::wstring(3000, L'x'));
    registry[L"text"].SetIntAsString(-5);
    EXPECT_FALSE(registry.WriteFailed());
  }
  CRegistry registry(CRegistry::kCreate | CRegistry::kReRead);
  ASSERT_TRUE(registry.Open(L"SOFTWARE\\corvantis\\SetOpt"));
  EXPECT_EQ(registry.GetEntryCount(), 3u);
  CRegEntry& retry = registry[L"Retry"];
  EXPECT_EQ(registry.GetEntryCount(), 3u);  // no second entry
  EXPECT_TRUE(retry.Exists());
  EXPECT_EQ(retry.GetDWORD(), 7u);
  EXPECT_EQ(retry.GetString(), L"7");
  EXPECT_EQ(registry[L"long"].GetString().size(), 3000u);  // no length limit
  EXPECT_TRUE(registry[L"text"].IsString());
  EXPECT_EQ(registry[L"text"].GetInt(), -5);
}

TEST_F(RegistryTest, TextsConvertToNumbersLikeTheCLibrary) {
  CRegistry registry(CRegistry::kCreate);
  ASSERT_TRUE(registry.Open(kKey));
  struct Case {
    std::wstring text;
    uint32_t dword;
    int integer;
  };
  const Case cases[] = {
      {L"0x10", 16, 0},          {L"010", 8, 10}, {L"12abc", 12, 12},
      {L" -1", 4294967295u, -1}, {L"abc", 0, 0},  {L"99999999999", 4294967295u, 2147483647},
  };
  for (const Case& c : cases) {
    CRegEntry& entry = registry[L"n"].SetString(c.text);
    EXPECT_EQ(entry.GetDWORD(), c.dword);
    EXPECT_EQ(entry.GetInt(), c.integer);
  }
}

TEST_F(RegistryTest, BinaryAndMultiStringValues) {
  CRegistry registry(CRegistry::kCreate | CRegistry::kReRead);
  ASSERT_TRUE(registry.Open(kKey));
  CRegEntry& binary = registry[L"bin"];
  const unsigned char bytes[] = {'h', 0, 'i', 0, 0, 0};
  binary.SetBinary(bytes, 0);
  EXPECT_FALSE(binary.Exists());  // a length of 0 changes nothing
  binary.SetBinary(bytes, sizeof bytes);
  EXPECT_EQ(binary.GetBinaryLength(), sizeof bytes);
  EXPECT_EQ(binary.GetString(), L"hi");

  CRegEntry& multi = registry[L"multi"];
  const wchar_t joined[] = {L'a', 0, L'b', 0, 0};
  multi.SetMultiString(joined, 5);
  EXPECT_TRUE(multi.IsMultiString());
  EXPECT_EQ(multi.GetMultiCount(), 2u);
  EXPECT_EQ(multi.GetMultiStringLength(), 5u);
  multi.SetMultiAt(2, L"c");
  multi.SetMultiAt(0, L"z");
  multi.RemoveMultiAt(1);
  wchar_t buffer[16];
  multi.GetMultiString(buffer, 16);
  EXPECT_EQ(std::wstring(buffer, 5), std::wstring(L"z\0c\0\0", 5));

  CRegistry again(CRegistry::kCreate | CRegistry::kReRead);
  ASSERT_TRUE(again.Open(kKey));
  EXPECT_EQ(again[L"multi"].GetMultiAt(1), L"c");
  EXPECT_EQ(again[L"bin"].GetBinaryLength(), sizeof bytes);
  CRegEntry& copy = again[L"copy"];
  copy.Assign(again[L"multi"]);
  EXPECT_EQ(copy.GetMultiCount(), 2u);
}

TEST_F(RegistryTest, OpenOnDemandClosesAfterEachAccessAndDeleteRemoves) {
  CRegistry registry(CRegistry::kCreate | CRegistry::kOpenOnDemand);
  ASSERT_TRUE(registry.Open(kKey));
  EXPECT_FALSE(registry.IsOpen());
  registry[L"v"].SetString(L"1");
  EXPECT_FALSE(registry.IsOpen());
  EXPECT_TRUE(registry[L"v"].Delete());
  EXPECT_FALSE(registry[L"v"].Exists());
  EXPECT_FALSE(registry.IsOpen());
  EXPECT_FALSE(registry[L"v"].Delete());  // already gone

  CRegistry reader(CRegistry::kCreate);
  ASSERT_TRUE(reader.Open(kKey));
  EXPECT_EQ(reader.GetEntryCount(), 0u);
}

TEST_F(RegistryTest, ReReadSeesOtherWritersAndRefreshKeepsFlags) {
  CRegistry first(CRegistry::kCreate | CRegistry::kReRead);
  CRegistry second(CRegistry::kCreate | CRegistry::kReRead);
  ASSERT_TRUE(first.Open(kKey));
  ASSERT_TRUE(second.Open(kKey));
  first[L"lastregion"].SetString(L"eu-west-1");
  EXPECT_EQ(second[L"lastregion"].GetString(), L"eu-west-1");
  EXPECT_TRUE(second.Refresh());
  EXPECT_EQ(second.Flags(), CRegistry::kCreate | CRegistry::kReRead);
}

TEST_F(RegistryTest, ReopeningKeepsEntriesOnlyForTheSamePath) {
  CRegistry registry(CRegistry::kCreate);
  ASSERT_TRUE(registry.Open(kKey));
  registry[L"a"].SetString(L"1");
  ASSERT_TRUE(registry.Open(L"software\\CORVANTIS\\setopt"));
  EXPECT_EQ(registry.GetEntryCount(), 1u);
  ASSERT_TRUE(registry.Open(L"Software\\Corvantis\\auth"));
  EXPECT_EQ(registry.GetEntryCount(), 0u);
  EXPECT_TRUE(registry.DeleteKey());
  EXPECT_FALSE(CRegistry::KeyExists(L"Software\\Corvantis\\auth"));
  EXPECT_TRUE(CRegistry::KeyExists(kKey));
}

TEST_F(RegistryTest, BatchedChangesArriveTogether) {
  CRegistry registry(CRegistry::kCreate | CRegistry::kReRead);
  ASSERT_TRUE(registry.Open(kKey));
  registry.BeginBatch();
  registry[L"a"].SetString(L"1");
  registry[L"b"].SetInt(2);
  std::vector<platform::StoreValue> values;
  ASSERT_TRUE(platform::UserStore("Software\\Corvantis\\setopt").Load(values));
  EXPECT_TRUE(values.empty());
  EXPECT_TRUE(registry.CommitBatch());
  ASSERT_TRUE(platform::UserStore("Software\\Corvantis\\setopt").Load(values));
  EXPECT_EQ(values.size(), 2u);
  EXPECT_EQ(registry[L"b"].GetDWORD(), 2u);
}

TEST(CNumbers, LenientThirtyTwoBitReading) {
  struct Case {
    std::string text;
    int32_t value;
  };
  const Case cases[] = {{"5", 5},
                        {"  -12x", -12},
                        {"+7", 7},
                        {"abc", 0},
                        {"", 0},
                        {"2147483648", 2147483647},
                        {"-99999999999", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(ParseLong32(c.text), c.value) << c.text;
  EXPECT_EQ(ParseULong32(L"-1"), 4294967295u);
  EXPECT_EQ(ParseULong32(L"0x1"), 1u);
  EXPECT_EQ(ParseULong32(L"4294967296"), 4294967295u);
}

}  // namespace

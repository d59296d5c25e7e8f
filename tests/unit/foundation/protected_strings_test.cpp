#include <gtest/gtest.h>
#include <stdlib.h>

#include "foundation/hex_lists.hpp"
#include "foundation/passphrase_cipher.hpp"
#include "foundation/protected_strings.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

bool IsUpperHex(const std::wstring& text) {
  for (const wchar_t c : text) {
    if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'))) return false;
  }
  return true;
}

class ProtectedStrings : public ::testing::Test {
 protected:
  test_support::TempHome home_;
};

TEST_F(ProtectedStrings, FormsAndRoundTrips) {
  struct Case {
    std::wstring text;
    bool machine;
    const wchar_t* tag;  // nullptr: plain upper-case hex
  };
  const Case cases[] = {
      {L"AKIAIOSFODNN7EXAMPLE", false, nullptr},
      {L"caf\x00e9 \x20ac", false, nullptr},           // Windows-1252 holds both
      {L"what?", false, L"EFE0E000OO"},                // a genuine "?" takes the Unicode form
      {L"\x0416\x4e2d\x1F600", false, L"EFE0E000OO"},  // not in Windows-1252
      {L"e\x0301", false, L"EFE0E000OO"},  // the code page would compose it into one letter
      {L"wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", true, L"XX-"},
      {std::wstring(100, L'k'), true, L"XX-"},
      {std::wstring(101, L'k'), true, nullptr},             // too long to bind to the machine
      {std::wstring(50, L'\x1F600'), true, L"XX-"},         // 100 UTF-16 units
      {std::wstring(51, L'\x1F600'), true, L"EFE0E000OO"},  // 102 UTF-16 units
  };
  for (const Case& c : cases) {
    const std::wstring stored = ProtectString(c.text, c.machine);
    ASSERT_FALSE(stored.empty());
    if (c.tag == nullptr) {
      EXPECT_TRUE(IsUpperHex(stored));
    } else {
      EXPECT_EQ(stored.rfind(c.tag, 0), 0u);
    }
    EXPECT_EQ(UnprotectString(stored), c.text);
    EXPECT_EQ(UnprotectStringW(ProtectStringW(c.text, c.machine)), c.text);
  }
  EXPECT_EQ(ProtectString(L"", true), L"");
  EXPECT_EQ(ProtectString(L"", false), L"");
  EXPECT_EQ(UnprotectString(L""), L"");
}

TEST_F(ProtectedStrings, DamagedOrForeignTextsDoNotOpen) {
  const std::wstring plain = ProtectString(L"secret", false);
  std::wstring tampered = plain;
  tampered[plain.size() / 2] = (tampered[plain.size() / 2] == L'A') ? L'B' : L'A';
  EXPECT_EQ(UnprotectString(tampered), L"");
  EXPECT_EQ(UnprotectString(plain.substr(0, plain.size() - 2)), L"");
  EXPECT_EQ(UnprotectString(L"EFE0E000OO" + tampered), L"");

  const std::wstring bound = ProtectString(L"secret", true);
  const size_t bar = bound.find(L'|');
  ASSERT_NE(bar, std::wstring::npos);
  EXPECT_EQ(UnprotectString(L"XX-"), L"");
  EXPECT_EQ(UnprotectString(L"XX-|" + bound.substr(bar + 1)), L"");
  EXPECT_EQ(UnprotectString(L"XX-A|" + bound.substr(bar + 1)), L"");
  EXPECT_EQ(UnprotectString(L"XX-" + tampered + bound.substr(bar)), kOtherMachineText);
  std::wstring text_part_changed = bound;
  text_part_changed[bar + 5] = (text_part_changed[bar + 5] == L'A') ? L'B' : L'A';
  EXPECT_EQ(UnprotectString(text_part_changed), L"");
  {
    test_support::TempHome elsewhere;  // another user's secret, as on another machine
    EXPECT_EQ(UnprotectString(bound), kOtherMachineText);
    EXPECT_EQ(UnprotectString(plain), L"secret");  // the passphrase form is not bound
  }
}

TEST(PassphraseCipher, KnownDigestsAndKeys) {
  // SHA-256 of the UTF-16LE bytes 61 00.
  EXPECT_EQ(SHA256HexUpper(L"a"),
            L"FFE9AAEAA2A2D5048174DF0B80599EF0197EC024C4B051BC9860CFF58EF7F9F3");
  if (getenv(kProtectionKeyVariable) == nullptr) {
    // SHA-256 of the SHA-256 digits of the default key text: stored secrets
    // depend on this value never changing.
    EXPECT_EQ(GetProtectionPassphrase(),
              "75B3F3E14E2A17C7A5FF2519D2965D0A54C9170980BD9893B136A354CCA88F06");
  }
  EXPECT_EQ(GetProtectionPassphrase().size(), 64u);
  const std::wstring encrypted = EncryptWithPassphrase("text", "one");
  EXPECT_EQ(DecryptWithPassphrase(encrypted, "one"), L"text");
  EXPECT_EQ(DecryptWithPassphrase(encrypted, "two"), L"");
}

}  // namespace

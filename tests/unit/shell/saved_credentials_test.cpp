#include <gtest/gtest.h>

#include "commands/loadauth.hpp"
#include "commands/rmauth.hpp"
#include "commands/saveauth.hpp"
#include "commands/showauth.hpp"
#include "foundation/protected_strings.hpp"
#include "foundation/unicode.hpp"
#include "platform/user_store.hpp"
#include "s3client/aws_client.hpp"
#include "shell/saved_credentials.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

std::string Capture(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

std::string StoredText(const std::string& name) {
  std::vector<platform::StoreValue> values;
  platform::UserStore("Software\\Corvantis\\auth").Load(values);
  for (const auto& value : values) {
    if (platform::SameValueName(value.name, name)) return value.text;
  }
  return "<missing>";
}

TEST(AuthNames, AreNormalised) {
  struct Case {
    std::wstring typed;
    std::wstring stored;
  };
  const Case cases[] = {
      {L"<My Work>", L"my work"},   {L"  Prod  ", L"prod"},
      {L"", L"<noname>"},           {L"<>", L"<noname>"},
      {L"<lastused>", L"lastused"}, {std::wstring(200, L'A'), std::wstring(128, L'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeAuthName(c.typed), c.stored);
}

TEST(AuthDisplay, SecretsAreMasked) {
  EXPECT_EQ(Capture([] { PrintAuth("", "k", "s", false); }), "None Set.\n");
  const std::string block = "Name              : n\nAccess Key ID     : KEY\nSecret Access Key : ";
  EXPECT_EQ(Capture([] { PrintAuth("n", "KEY", "0123456789ABCDEF", true); }),
            "Name              : n <-- This authorization currently in-use for S3 connections\n"
            "Access Key ID     : KEY\n"
            "Secret Access Key : 0123...\n");
  // Fewer than 16 characters: nothing of the secret.
  const std::pair<std::string, std::string> cases[] = {
      {"0123456789ABCDE", "..."},
      {"s", "..."},
      {"", "..."},
      {"wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", "wJal..."},
      // Characters, not bytes: four two-byte letters are shown whole.
      {std::string(16, 'x').replace(0, 4, "\u00e9\u00e9\u00e9\u00e9"),
       "\u00e9\u00e9\u00e9\u00e9..."},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "..."},
  };
  for (const auto& [secret, shown] : cases) {
    EXPECT_EQ(Capture([&] { PrintAuth("n", "KEY", secret, false); }), block + shown + "\n")
        << secret;
  }
}

class SavedCredentials : public ::testing::Test {
 protected:
  test_support::TempHome home_;
};

TEST_F(SavedCredentials, LongTextsSurviveASaveAndALoad) {
  const std::string key(60, 'K');
  const std::string secret(160, 's');
  AWS aws(key, secret, "");
  std::wstring name = L"<Big One>";
  ASSERT_TRUE(SaveAuthToRegistry(aws, name));
  EXPECT_EQ(name, L"big one");
  EXPECT_EQ(StoredText("big one_SAK0").rfind("XX-", 0),
            std::string::npos);  // over 100: passphrase only
  EXPECT_EQ(StoredText("big one_AKI0").rfind("XX-", 0), 0u);
  EXPECT_EQ(StoredText("<lastused>"), "big one");

  AWS loaded("", "", "");
  std::wstring last = kLastUsedAuth;
  ASSERT_TRUE(LoadAuthFromRegistry(loaded, last));
  EXPECT_EQ(last, L"big one");
  std::string got_key, got_secret, got_name;
  loaded.GetAuth(got_key, got_secret, got_name);
  EXPECT_EQ(got_key, key);
  EXPECT_EQ(got_secret, secret);
  EXPECT_EQ(got_name, "big one");
  std::wstring typed = L"BIG ONE";
  EXPECT_TRUE(LoadAuthFromRegistry(loaded, typed));
}

TEST_F(SavedCredentials, ListingDoesNotChangeWhatLoadsNext) {
  AWS aws("", "", "");
  int result = 1;
  Capture([&] {
    result = Command_saveauth({"saveauth", "AK1", "SECRET-ONE-0000", "one"}, aws, nullptr);
    Command_saveauth({"saveauth", "AK2", "SECRET-TWO-0000", "two"}, aws, nullptr);
    Command_saveauth({"saveauth", "AK3", "SECRET-THREE-00", "three"}, aws, nullptr);
    Command_loadauth({"loadauth", "one"}, aws, nullptr);
  });
  EXPECT_EQ(result, 0);
  const std::string listed = Capture([&] {
    Command_showauth({"showauth", "<all>"}, aws, nullptr);
  });
  const std::string dashes(55, '-');
  EXPECT_EQ(listed.rfind(dashes + "\n", 0), 0u);
  EXPECT_NE(listed.find("Name              : one <-- This authorization"), std::string::npos);
  EXPECT_NE(listed.find("Name              : three\n"), std::string::npos);
  EXPECT_EQ(listed.find("SECRET-THREE-00"), std::string::npos);
  EXPECT_EQ(StoredText("<lastused>"), "one");
}

TEST_F(SavedCredentials, UnreadableCredentialsAreAnErrorNotAKey) {
  AWS aws("AK", "SECRET", "");
  std::wstring name = L"work";
  ASSERT_TRUE(SaveAuthToRegistry(aws, name));
  platform::UserStore("Software\\Corvantis\\auth")
      .Set(platform::StoreValue::String("work_SAK0", "XX-00|00"));  // not openable here
  AWS fresh("", "", "");
  const std::string said = Capture([&] {
    EXPECT_EQ(Command_loadauth({"loadauth", "work"}, fresh, nullptr), 1);
  });
  EXPECT_NE(said.find("cannot be read"), std::string::npos);
  EXPECT_NE(said.find("S3 authorization not set."), std::string::npos);
  std::string key, secret, in_use;
  fresh.GetAuth(key, secret, in_use);
  EXPECT_EQ(key + secret + in_use, "");
}

TEST_F(SavedCredentials, ChunksAndRemoval) {
  AWS aws("AK", "SECRET", "");
  int result = 0;
  const std::string said = Capture([&] {
    result = Command_rmauth({"rmauth", "ghost"}, aws, nullptr);
  });
  EXPECT_EQ(said, "Failed removing S3 authorization named ghost.\n");
  EXPECT_EQ(result, 1);
  std::wstring name = L"x";
  ASSERT_TRUE(SaveAuthToRegistry(aws, name));
  // n = length / 1020 + 1 chunks, so a text of a multiple of 1020 ends with an empty chunk.
  CCorvantisAuthRegistry registry;
  std::wstring joined;
  const int chunks = registry[L"x_AKI"].GetInt();
  for (int i = 0; i < chunks; ++i) joined += registry[L"x_AKI" + std::to_wstring(i)].GetString();
  EXPECT_EQ(chunks, static_cast<int>(joined.size() / 1020 + 1));
  EXPECT_FALSE(registry[L"x_AKI" + std::to_wstring(chunks)].Exists());
  EXPECT_EQ(Capture([&] {
              result = Command_rmauth({"rmauth", "X"}, aws, nullptr);
            }),
            "Removed S3 authorization named 'x'.\n");
  EXPECT_EQ(StoredText("x_AKI0"), "<missing>");
  EXPECT_EQ(StoredText("<lastused>"), "x");
  Capture([&] { Command_rmauth({"rmauth", "<all>"}, aws, nullptr); });
  std::string key, secret, in_use;
  aws.GetAuth(key, secret, in_use);
  EXPECT_EQ(key + secret + in_use, "");
  EXPECT_FALSE(platform::UserStore("Software\\Corvantis\\auth").Exists());
}

TEST_F(SavedCredentials, TooLongProtectedTextIsASaveError) {
  AWS aws("AK", std::string(12000, 'q') + "\xE2\x82\xAC\xD0\x96",
          "");  // Unicode form, over 20 chunks
  int result = 0;
  // Not Windows-1252, so stored as a hex list: far more than 20 chunks.
  const std::string said = Capture([&] {
    result = Command_saveauth({"saveauth", "AK", std::string(12000, 'q') + "\xD0\x96", "big"}, aws,
                              nullptr);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(said, "Error saving S3 authorization.\n");
}

}  // namespace

#include <gtest/gtest.h>
#include <stdlib.h>

#include "foundation/registry_values.hpp"
#include "foundation/windows_proxy.hpp"
#include "platform/user_store.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

const std::wstring kMemKey = L"Software\\Corvantis\\mem";

TEST(RegistryValues, TextsOfAnyLengthReadBackAndMissingValuesLeaveTheOutput) {
  test_support::TempHome home;
  std::wstring text = L"untouched";
  EXPECT_FALSE(ReadRegStringHKCU(kMemKey, L"c1", text));
  EXPECT_EQ(text, L"untouched");

  const std::wstring long_text(5000, L'\x00e9');
  ASSERT_TRUE(WriteRegStringHKCU(kMemKey, L"c1", long_text));
  ASSERT_TRUE(WriteRegStringHKCU(kMemKey, L"c2", L""));
  EXPECT_TRUE(ReadRegStringHKCU(kMemKey, L"C1", text));
  EXPECT_EQ(text, long_text);
  EXPECT_TRUE(ReadRegStringHKCU(kMemKey, L"c2", text));
  EXPECT_EQ(text, L"");
}

TEST(RegistryValues, NumbersComeFromDwordValuesOnly) {
  test_support::TempHome home;
  const platform::UserStore store("Software\\Corvantis\\mem");
  ASSERT_TRUE(store.Set(platform::StoreValue::Dword("n", 4294967295u)));
  ASSERT_TRUE(store.Set(platform::StoreValue::String("s", "12")));
  uint32_t number = 9;
  EXPECT_TRUE(ReadRegDwordHKCU(kMemKey, L"N", number));
  EXPECT_EQ(number, 4294967295u);
  number = 9;
  EXPECT_FALSE(ReadRegDwordHKCU(kMemKey, L"s", number));
  EXPECT_FALSE(ReadRegDwordHKCU(kMemKey, L"missing", number));
  EXPECT_EQ(number, 9u);
  std::wstring text;
  EXPECT_TRUE(ReadRegStringHKCU(kMemKey, L"n", text));
  EXPECT_EQ(text, L"4294967295");
}

class ProxyEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                           "http_proxy",  "HTTP_PROXY",  "no_proxy",  "NO_PROXY"};
  void SetUp() override {
    for (const char* name : kNames) {
      if (const char* value = getenv(name)) saved_.emplace_back(name, value);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const char* name : kNames) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(ProxyEnvironment, HttpsProxyIsChosenByPrecedence) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> env;
    bool enabled;
    std::wstring server;
    std::wstring https_proxy;
  };
  const Case cases[] = {
      {{}, false, L"", L""},
      {{{"HTTPS_PROXY", "http://p:443"}}, true, L"https=http://p:443", L"http://p:443"},
      {{{"http_proxy", "p:80"}, {"https_proxy", "q:443"}},
       true,
       L"https=q:443;http=p:80",
       L"q:443"},
      {{{"http_proxy", "p:80"}, {"all_proxy", "a:1"}}, true, L"all=a:1;http=p:80", L"a:1"},
      {{{"HTTP_PROXY", "p:80"}}, true, L"http=p:80", L"p:80"},
      {{{"https_proxy", ""}}, false, L"", L""},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const auto& [name, value] : c.env) setenv(name, value, 1);
    WIN_PROXY_INFO info;
    info.enabled = true;
    info.server = L"stale";
    GetWindowsProxyInfo(info);
    EXPECT_EQ(info.enabled, c.enabled) << c.env.size();
    EXPECT_EQ(info.server, c.server);
    EXPECT_EQ(info.https_proxy, c.https_proxy);
  }
}

TEST_F(ProxyEnvironment, NoProxyListIsKept) {
  setenv("NO_PROXY", "localhost,.internal", 1);
  WIN_PROXY_INFO info;
  GetWindowsProxyInfo(info);
  EXPECT_EQ(info.bypass, L"localhost,.internal");
  EXPECT_FALSE(info.enabled);
}

TEST(ProxyForDisplay, PasswordsAreMasked) {
  EXPECT_EQ(ProxyForDisplay("http://user:secret@proxy:3128"), "http://***@proxy:3128");
  EXPECT_EQ(ProxyForDisplay("user:secret@proxy:3128"), "***@proxy:3128");
  EXPECT_EQ(ProxyForDisplay("http://user@proxy:3128"), "http://***@proxy:3128");
  EXPECT_EQ(ProxyForDisplay("proxy:3128"), "proxy:3128");
  EXPECT_EQ(ProxyForDisplay("http://proxy:3128/p@th"), "http://proxy:3128/p@th");
  EXPECT_EQ(ProxyForDisplay("http://user:p@ss@proxy:3128"), "http://***@proxy:3128");
  EXPECT_EQ(ProxyForDisplay("user:a:b@proxy"), "***@proxy");
}

}  // namespace

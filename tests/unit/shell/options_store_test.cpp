#include <gtest/gtest.h>

#include <fstream>

#include "platform/store_error.hpp"
#include "platform/user_store.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/result_data.hpp"
#include "shell/options_store.hpp"
#include "shell/shell_state.hpp"
#include "unit/test_support/temp_home.hpp"
#include "upload/tuning_value_advice.hpp"

namespace {

using platform::StoreValue;

const platform::UserStore kOptions("Software\\Corvantis\\setopt");

class OptionsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetShellState(); }
  void TearDown() override { ResetShellState(); }
  test_support::TempHome home_;
  AWS aws_{"", "", ""};
};

TEST_F(OptionsStoreTest, AnEmptyKeyGivesTheDefaultsAndWritesNothing) {
  LoadOptions(aws_);
  uint32_t retry = 0;
  uint32_t wait = 0;
  aws_.GetRetry(retry, wait);
  EXPECT_EQ(retry, 3u);
  EXPECT_EQ(wait, 5u);
  EXPECT_EQ(aws_.GetVerbosity(), 1);
  EXPECT_FALSE(GetTimerOption());
  EXPECT_EQ(aws_.GetQMaxThreads(), 20);
  EXPECT_EQ(aws_.GetEndPoint(), "s3.amazonaws.com");
  EXPECT_EQ(aws_.GetProxyServer(), "auto");
  std::string name, path, parms;
  aws_.GetClientEncProgram(name, path, parms);
  EXPECT_EQ(name + "|" + path + "|" + parms,
            "aescrypt|aescrypt|-e -p <password> -o <output> <input>");
  EXPECT_EQ(aws_.GetProtocol(), "https://");
  EXPECT_EQ(aws_.GetTimeout(), 60u);
  EXPECT_FALSE(aws_.GetDisableCertValidation());
  EXPECT_TRUE(aws_.GetUseV4Sign());
  EXPECT_FALSE(aws_.GetUsePathStyle());
  EXPECT_EQ(aws_.GetRegion(), "");
  EXPECT_EQ(aws_.GetClientEncPwd(), L"");
  EXPECT_TRUE(aws_.GetRetryOnTimeout());
  EXPECT_EQ(aws_.GetMaxSizeMD5ExistCheck(), 209715200u);
  EXPECT_EQ(aws_.GetMaxSizeMD5Recalc(), 1073741824);
  EXPECT_NE(aws_.GetRetryCallback(), nullptr);
  std::vector<StoreValue> values;
  EXPECT_TRUE(kOptions.Load(values));
  EXPECT_TRUE(values.empty());
}

// The notes of a skipped MD5 check name the file and the value to set, and
// a value written there as they say takes effect at the next start.
TEST_F(OptionsStoreTest, TuningValuesAreSetWhereTheNotesSay) {
  const std::string file = home_.Path() + "/setopt";
  EXPECT_EQ(TuningValueAdvice("maxsizeMD5existcheck"),
            "You can set this value as the dword maxsizeMD5existcheck in the settings file " +
                file + ".");
  std::ofstream(file) << "dword\tmaxsizeMD5existcheck\t1000\n"
                      << "dword\tmaxsizeMD5recalc\t2000\n";
  LoadOptions(aws_);
  EXPECT_EQ(aws_.GetMaxSizeMD5ExistCheck(), 1000u);
  EXPECT_EQ(aws_.GetMaxSizeMD5Recalc(), 2000);
}

TEST_F(OptionsStoreTest, StoredValuesAreLimitedAndCleanedAtLoad) {
  const StoreValue stored[] = {
      StoreValue::String("verbosity", "7"),         StoreValue::Dword("qmaxthreads", 500),
      StoreValue::Dword("timeout", 2000000),        StoreValue::String("protocol", "HTTP"),
      StoreValue::String("endpoint", "   "),        StoreValue::String("region", " eu-central-1 "),
      StoreValue::String("maxsizeMD5recalc", "-1"), StoreValue::Dword("timer", 2),
      StoreValue::String("useV4sign", "0x1"),       StoreValue::String("retry", "abc"),
      StoreValue::String("retryontimeout", "0"),
  };
  for (const StoreValue& value : stored) ASSERT_TRUE(kOptions.Set(value));
  LoadOptions(aws_);
  EXPECT_EQ(aws_.GetVerbosity(), 3);
  EXPECT_EQ(aws_.GetQMaxThreads(), 100);
  EXPECT_EQ(aws_.GetTimeout(), 1000000u);
  EXPECT_EQ(aws_.GetProtocol(), "http://");
  EXPECT_EQ(aws_.GetEndPoint(), "s3.amazonaws.com");
  EXPECT_EQ(aws_.GetRegion(), "eu-central-1");
  EXPECT_EQ(aws_.GetMaxSizeMD5Recalc(), 4294967295);
  EXPECT_FALSE(GetTimerOption());
  EXPECT_TRUE(aws_.GetUseV4Sign());
  uint32_t retry = 9;
  uint32_t wait = 0;
  aws_.GetRetry(retry, wait);
  EXPECT_EQ(retry, 0u);
  EXPECT_FALSE(aws_.GetRetryOnTimeout());

  const StoreValue second[] = {
      StoreValue::String("verbosity", "0"), StoreValue::Dword("qmaxthreads", 0),
      StoreValue::String("timeout", "-5"), StoreValue::String("protocol", "ftp://")};
  for (const StoreValue& value : second) ASSERT_TRUE(kOptions.Set(value));
  LoadOptions(aws_);
  EXPECT_EQ(aws_.GetVerbosity(), 1);
  EXPECT_EQ(aws_.GetQMaxThreads(), 0);
  EXPECT_EQ(aws_.GetTimeout(), 0u);
  EXPECT_EQ(aws_.GetProtocol(), "https://");
}

TEST_F(OptionsStoreTest, AProxyLoginIsStoredOnlyProtected) {
  const auto stored_proxy = [] {
    std::vector<StoreValue> values;
    EXPECT_TRUE(kOptions.Load(values));
    for (const StoreValue& value : values) {
      if (value.name == "proxyserver") return value.text;
    }
    return std::string();
  };
  LoadOptions(aws_);
  aws_.SetProxyServer("http://bob:Pr0xyPa55@10.0.0.1:8080");
  SaveOptions(aws_);
  EXPECT_EQ(stored_proxy().find("Pr0xyPa55"), std::string::npos) << stored_proxy();
  EXPECT_EQ(stored_proxy().find("bob"), std::string::npos) << stored_proxy();
  AWS restarted("", "", "");
  LoadOptions(restarted);
  EXPECT_EQ(restarted.GetProxyServer(), "http://bob:Pr0xyPa55@10.0.0.1:8080");

  // An address without a login stays readable as it is.
  aws_.SetProxyServer("http://10.0.0.1:8080");
  SaveOptions(aws_);
  EXPECT_EQ(stored_proxy(), "http://10.0.0.1:8080");
  // A protected login made elsewhere is never used as an address.
  ASSERT_TRUE(kOptions.Set(StoreValue::String("proxyserver", "XX-00|11")));
  LoadOptions(restarted);
  EXPECT_EQ(restarted.GetProxyServer(), "auto");
}

TEST_F(OptionsStoreTest, SaveWritesEighteenTypedValuesAndResetKeepsTheRest) {
  LoadOptions(aws_);
  aws_.SetClientEncPwd(L"PROTECTED");
  aws_.SetClientEncPwdHint(L"hint");
  SaveOptions(aws_);
  std::vector<StoreValue> values;
  ASSERT_TRUE(kOptions.Load(values));
  ASSERT_EQ(values.size(), 18u);
  int dwords = 0;
  for (const StoreValue& value : values) {
    if (value.type == platform::StoreType::kDword) ++dwords;
  }
  EXPECT_EQ(dwords, 5);
  ResetOptions(kOptClientEncPwd, aws_);
  EXPECT_EQ(aws_.GetClientEncPwd(), L"");
  EXPECT_EQ(aws_.GetClientEncPwdHint(), L"hint");
  AWS fresh("", "", "");
  LoadOptions(fresh);
  EXPECT_EQ(fresh.GetClientEncPwdHint(), L"hint");
  EXPECT_EQ(fresh.GetClientEncPwd(), L"");
}

// A save stores what this program changed and leaves what another program
// stored since this one loaded; a save that cannot be written says so.
TEST_F(OptionsStoreTest, SaveKeepsOtherProgramsChangesAndReportsFailure) {
  LoadOptions(aws_);
  ASSERT_TRUE(SaveOptions(aws_));
  ASSERT_TRUE(kOptions.Set(StoreValue::Dword("timeout", 7)));  // another program
  aws_.SetRetry(9, 5, OnRetryNotice);
  ASSERT_TRUE(SaveOptions(aws_));
  auto snapshot = kOptions.Snapshot();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(*snapshot->values.Find("retry"), StoreValue::Dword("retry", 9));
  EXPECT_EQ(*snapshot->values.Find("timeout"), StoreValue::Dword("timeout", 7));

  const std::string file = home_.Path() + "/not-a-folder";
  std::ofstream(file) << "x";
  ::setenv("CORVANTIS_HOME", file.c_str(), 1);
  aws_.SetRetry(1, 5, OnRetryNotice);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveOptions(aws_));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(platform::LastStoreError().path, file);
  EXPECT_EQ(platform::LastStoreError().reason, "Not a directory");
  ::setenv("CORVANTIS_HOME", home_.Path().c_str(), 1);
}

TEST_F(OptionsStoreTest, LastRegion) {
  EXPECT_EQ(GetLastRegion(), "us-east-1");
  SetLastRegion("ap-south-1");
  EXPECT_EQ(GetLastRegion(), "ap-south-1");
  SetLastRegion("");
  EXPECT_EQ(GetLastRegion(), "us-east-1");
  SetLastRegion("0");  // as older builds stored for an IP-address endpoint
  EXPECT_EQ(GetLastRegion(), "us-east-1");
}

TEST_F(OptionsStoreTest, RetryNoticeOnlyFromVerbosityTwo) {
  AWS_RESULT_DATA result;
  result.SetInternalError(1, "boom");
  aws_.SetVerbosity(1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(OnRetryNotice(result, 1, aws_), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  aws_.SetVerbosity(2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(OnRetryNotice(result, 1, aws_), 0);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(said.rfind(": ", 0), 0u);
  EXPECT_NE(said.find("\nRetry 1 ... \n"), std::string::npos);
}

}  // namespace

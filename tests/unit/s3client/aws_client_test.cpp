/*
 * Checks the client's configuration state without any network traffic. It covers defaults,
 * clamping, timeout units, verbosity tied to the process-wide trace level, and how the region is
 * resolved and turns V4 signing on or off. It also covers the Backblaze flag and acceleration,
 * credential and program round trips, protocol normalisation and the protected encryption
 * password.
 */
#include "s3client/aws_client.hpp"

#include <gtest/gtest.h>

#include "s3client/trace_log.hpp"

// Defaults: proxy "auto", 20 queue threads, zero timeout and retries, an MD5 recalculation limit
// of 4294967295 (2^32 - 1), and no V4 signing.
TEST(AwsClientTest, NewClientHasTheDocumentedDefaults) {
  AWS client("", "", "");
  EXPECT_EQ(client.GetProtocol(), "");
  EXPECT_EQ(client.GetEndPoint(), "");
  EXPECT_EQ(client.GetProxyServer(), "auto");
  EXPECT_EQ(client.GetQMaxThreads(), 20);
  EXPECT_EQ(client.GetTimeoutMs(), 0u);
  // Seeded with 9 so the zeros prove GetRetry writes both out-parameters.
  uint32_t count = 9, wait = 9;
  client.GetRetry(count, wait);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(wait, 0u);
  EXPECT_EQ(client.GetMaxSizeMD5Recalc(), 4294967295LL);
  EXPECT_FALSE(client.UseV4Signature());
  EXPECT_FALSE(client.IsBackblazeEndPoint());
  EXPECT_FALSE(client.IsAccelerateOn());
  EXPECT_FALSE(client.IsAborted());
}

// Out-of-range values are not rejected: -5 and 5000000000 both become 4294967295, 0 stays 0, and
// 1073741824 is kept.
TEST(AwsClientTest, MD5RecalcLimitIsClampedToThirtyTwoBits) {
  const struct {
    int64_t given;
    int64_t stored;
  } cases[] = {{-5, 4294967295LL},
               {5000000000LL, 4294967295LL},
               {0, 0},
               {4294967295LL, 4294967295LL},
               {1073741824LL, 1073741824LL}};
  for (const auto& c : cases) {
    AWS client("", "", "");
    client.SetMaxSizeMD5Recalc(c.given);
    EXPECT_EQ(client.GetMaxSizeMD5Recalc(), c.stored) << c.given;
  }
}

// SetTimeout takes seconds (60 gives 60000 ms); GetTimeout truncates, so 1500 ms reads back as 1.
TEST(AwsClientTest, TimeoutInSecondsAndMilliseconds) {
  AWS client("", "", "");
  client.SetTimeout(60);
  EXPECT_EQ(client.GetTimeoutMs(), 60000u);
  client.SetTimeoutMs(1500);
  EXPECT_EQ(client.GetTimeout(), 1u);
}

// SetVerbosity also sets the trace level GetTraceLevel reports, which is not held per client.
TEST(AwsClientTest, VerbositySetsTheTraceLevel) {
  AWS client("", "", "");
  client.SetVerbosity(3);
  EXPECT_EQ(client.GetVerbosity(), 3);
  EXPECT_EQ(GetTraceLevel(), 3);
  client.SetVerbosity(1);
  EXPECT_EQ(GetTraceLevel(), 1);
}

// An explicit region wins. Without one, the fallback is used only when V4 is asked for, and
// "s3.example.com" names no region. V4 signing follows the result: {"", true, ""} resolves to ""
// and signs without V4 despite SetUseV4Sign(true).
TEST(AwsClientTest, EffectiveRegionSelectsTheSignature) {
  const struct {
    const char* region;
    bool use_v4;
    const char* fallback;
    const char* effective;
  } cases[] = {
      {"", false, "us-east-1", ""},
      {"", true, "", ""},
      {"", true, "us-east-1", "us-east-1"},
      {"eu-west-1", false, "", "eu-west-1"},
      {"eu-west-1", true, "us-east-1", "eu-west-1"},
  };
  for (const auto& c : cases) {
    AWS client("", "", "");
    client.SetEndPoint("s3.example.com");
    client.SetRegion(c.region);
    client.SetUseV4Sign(c.use_v4);
    client.SetDefaultRegion(c.fallback);
    EXPECT_EQ(client.GetEffectiveRegion(), c.effective) << c.region << "/" << c.fallback;
    EXPECT_EQ(client.UseV4Signature(), std::string(c.effective) != "");
  }
}

// The Backblaze match ignores case in the endpoint. It reads false while acceleration is on and
// true again after it is turned off, with the endpoint restored unchanged.
TEST(AwsClientTest, BackblazeFlagFollowsTheEndpointAndAcceleration) {
  AWS client("", "", "");
  client.SetEndPoint("s3.us-west-002.BackBlazeB2.COM");
  EXPECT_TRUE(client.IsBackblazeEndPoint());
  client.EnableAccelerate();
  EXPECT_TRUE(client.IsAccelerateOn());
  EXPECT_FALSE(client.IsBackblazeEndPoint());
  client.DisableAccelerate();
  EXPECT_FALSE(client.IsAccelerateOn());
  EXPECT_TRUE(client.IsBackblazeEndPoint());
  EXPECT_EQ(client.GetEndPoint(), "s3.us-west-002.BackBlazeB2.COM");
  client.SetEndPoint("s3.amazonaws.com");
  EXPECT_FALSE(client.IsBackblazeEndPoint());
}

// Disabling while off changes nothing. A second Enable inside the scope does not overwrite the
// saved endpoint, so leaving the scope turns acceleration off and restores the first one.
TEST(AwsClientTest, AccelerationKeepsTheFirstSavedEndpoint) {
  AWS client("", "", "");
  client.SetEndPoint("s3.example.com");
  client.DisableAccelerate();  // off: nothing changes
  EXPECT_EQ(client.GetEndPoint(), "s3.example.com");
  {
    CAccelerateScope scope(&client);
    scope.Enable();
    scope.Enable();
    EXPECT_NE(client.GetEndPoint(), "s3.example.com");
  }
  EXPECT_FALSE(client.IsAccelerateOn());
  EXPECT_EQ(client.GetEndPoint(), "s3.example.com");
}

TEST(AwsClientTest, CredentialsAndEncryptionProgramRoundTrip) {
  AWS client("", "", "");
  client.SetAuth("AKID", "SECRET", "work");
  std::string id, secret, name;
  client.GetAuth(id, secret, name);
  EXPECT_EQ(id + "|" + secret + "|" + name, "AKID|SECRET|work");
  client.SetClientEncProgram("7z", "/usr/bin/7z", "a <output> <input>");
  std::string program, path, parms;
  client.GetClientEncProgram(program, path, parms);
  EXPECT_EQ(program + "|" + path + "|" + parms, "7z|/usr/bin/7z|a <output> <input>");
}

// Whitespace is trimmed, case is lowered, and a missing or partial "://" is completed.
TEST(AwsClientTest, ProtocolIsNormalised) {
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {{" HTTP: ", "http://"}, {"https", "https://"}, {"http:/", "http://"}};
  for (const auto& c : cases) {
    AWS client("", "", "");
    client.SetProtocol(c.given);
    EXPECT_EQ(client.GetProtocol(), c.stored) << c.given;
  }
}

// A region inside the endpoint host (eu-west-2) comes before the fallback; a host without one,
// such as localhost:8000, falls back to us-east-1.
TEST(AwsClientTest, EndpointRegionComesBeforeTheFallback) {
  AWS client("", "", "");
  client.SetUseV4Sign(true);
  client.SetDefaultRegion("us-east-1");
  client.SetEndPoint("s3.eu-west-2.example.com");
  EXPECT_EQ(client.GetEffectiveRegion(), "eu-west-2");
  client.SetEndPoint("localhost:8000");
  EXPECT_EQ(client.GetEffectiveRegion(), "us-east-1");
}

// IPv4 endpoints, with or without a port, and bracketed IPv6 ones yield no region from the host.
// With no fallback either, the effective region is empty and V4 signing is off.
TEST(AwsClientTest, AnIpAddressEndpointNamesNoRegion) {
  AWS client("", "", "");
  client.SetUseV4Sign(true);
  client.SetDefaultRegion("us-east-1");
  for (const char* endpoint : {"127.0.0.1:18480", "10.20.30.40", "[::1]:9000"}) {
    client.SetEndPoint(endpoint);
    EXPECT_EQ(client.GetEffectiveRegion(), "us-east-1") << endpoint;
  }
  client.SetDefaultRegion("");
  client.SetEndPoint("127.0.0.1:18480");
  EXPECT_EQ(client.GetEffectiveRegion(), "");
  EXPECT_FALSE(client.UseV4Signature());
}

// Unset, the clear form is empty. After storing the output of ProtectPassword, GetClientEncPwd
// returns the protected form, which differs from the plain text, and GetClientEncPwdClear recovers
// the plain text, accented character included.
TEST(AwsClientTest, EncryptionPasswordIsHeldProtected) {
  AWS client("", "", "");
  EXPECT_EQ(client.GetClientEncPwdClear(), L"");
  client.SetClientEncPwd(AWS::ProtectPassword(L"s3cr\u00e9t"));
  EXPECT_NE(client.GetClientEncPwd(), L"s3cr\u00e9t");
  EXPECT_EQ(client.GetClientEncPwdClear(), L"s3cr\u00e9t");
}

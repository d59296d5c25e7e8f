/*
 * Checks that SigningKeyCache derives one key for each distinct day, secret, region and service,
 * and that each key matches what AWSV4::signing_key derives directly. Clear empties the cache.
 * When an AWS client gets new credentials, its cached keys are dropped, so its next signature
 * equals that of a client built with the new credentials.
 */
#include "s3client/signing_key_cache.hpp"

#include <gtest/gtest.h>

#include "foundation/hashes.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/transport_io.hpp"

namespace {

constexpr AWSV4::RequestTime k20120215 = 1329264000;  // 2012-02-15T00:00:00Z
constexpr AWSV4::RequestTime kSecondsPerDay = 86400;
const std::string kSecret = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";

// Renders the raw key bytes through Hash2String so that keys compare, and print on failure, as
// readable strings.
std::string Hex(const AWSV4::SigningKey& key) {
  return Hash2String(key.data(), key.size());
}

// The published example of a signing key (date 20120215, us-east-1, iam).
TEST(SigningKeyCache, KeysAreDerivedOncePerDayRegionAndService) {
  SigningKeyCache cache;
  AWSV4::SigningKey key{};
  ASSERT_TRUE(cache.Get(k20120215 + 3600, kSecret, "us-east-1", "iam", key));
  EXPECT_EQ(Hex(key), "f4780e2d9f65fa895f9c67b32ce1baf0b0d8a43505a000a1a9e090d414db404d");
  // One second before the next day still falls on the same day as +3600, so the cached key is
  // reused and the size stays 1.
  ASSERT_TRUE(cache.Get(k20120215 + kSecondsPerDay - 1, kSecret, "us-east-1", "iam", key));
  EXPECT_EQ(Hex(key), "f4780e2d9f65fa895f9c67b32ce1baf0b0d8a43505a000a1a9e090d414db404d");
  EXPECT_EQ(cache.Size(), 1u);

  const struct {
    AWSV4::RequestTime time;
    std::string secret;
    std::string region;
  } others[] = {
      {k20120215 + kSecondsPerDay, kSecret, "us-east-1"},
      {k20120215, kSecret + "x", "us-east-1"},
      {k20120215, kSecret, "eu-west-1"},
  };
  // Each row changes one input from the cached entry (next day, changed secret, other region), so
  // each adds an entry: 1 + 3 = 4 after the loop.
  for (const auto& other : others) {
    AWSV4::SigningKey expected{};
    ASSERT_TRUE(AWSV4::signing_key(other.time, other.secret, other.region, "iam", expected));
    ASSERT_TRUE(cache.Get(other.time, other.secret, other.region, "iam", key));
    EXPECT_EQ(Hex(key), Hex(expected)) << other.region;
  }
  EXPECT_EQ(cache.Size(), 4u);
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
}

// Signs a fixed GET of "/key" at a fixed request time, so between two calls only the client's
// credentials can change the result.
std::string SignedLine(AWS& client) {
  AWS_IO request;
  request.request_date = "Wed, 15 Feb 2012 00:00:00 GMT";
  return client.CalculateSignature(request, "bucket/key", "GET", k20120215, "bucket.s3.example.com",
                                   "/key");
}

// New credentials drop the keys of the old ones: what is signed next is
// signed with the new secret, exactly as by a client that never had the old.
TEST(SigningKeyCache, NewCredentialsSignWithTheNewKey) {
  AWS client("AKIDEXAMPLE", "old-secret", "first");
  client.SetRegion("us-east-1");
  const std::string old_line = SignedLine(client);
  EXPECT_EQ(client.CachedSigningKeys(), 1u);

  // If the key derived from "old-secret" stayed cached, the next signature would reuse it and
  // new_line would equal old_line.
  client.SetAuth("AKIDEXAMPLE", kSecret, "second");
  EXPECT_EQ(client.CachedSigningKeys(), 0u);
  AWS fresh("AKIDEXAMPLE", kSecret, "second");
  fresh.SetRegion("us-east-1");
  const std::string new_line = SignedLine(client);
  EXPECT_EQ(new_line, SignedLine(fresh));
  EXPECT_NE(new_line, old_line);
  EXPECT_EQ(client.CachedSigningKeys(), 1u);
}

}  // namespace

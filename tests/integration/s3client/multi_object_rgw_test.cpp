/*
 * Tests the client's multi-object delete and restore against the rgw server. Each call gets Record
 * as its per-entry callback, which stores the key, the running number and any error text of every
 * entry in the fixture's Reported. A test can then check the order, the count and the refusals of
 * single objects, besides the total the call returns.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "conditions/listing_condition_adapter.hpp"
#include "rgw_fixture.hpp"

namespace {

struct Reported {
  std::vector<std::string> keys;
  std::vector<uint64_t> numbers;
  std::vector<std::string> failures;
};

// Called once per handled entry, with data being the Reported passed beside it; index counts from
// one, as the last of 1500 entries is 1500. Returns 0 for every entry.
int Record(const AWS_S3_Object* entry, const AWS_S3_Bucket&, const AWS_RESULT_DATA* result,
           uint64_t index, uint64_t, void* data) {
  auto& reported = *static_cast<Reported*>(data);
  reported.keys.push_back(entry->Key);
  reported.numbers.push_back(index);
  if (result->RequestFailure()) reported.failures.push_back(result->GetErrorText());
  return 0;
}

class RgwMultiObject : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rgw::Settings(server_)); }

  rgw::Server server_;
  Reported reported_;
};

}  // namespace

TEST_F(RgwMultiObject, FifteenHundredDeletedAndReportedInListOrder) {
  auto client = rgw::MakeClient(server_, true);
  const std::string bucket = rgw::BucketName("del");
  rgw::S3cmd("mb s3://" + bucket);
  rgw::UploadNumberedObjects(bucket, "d/", 1500);
  // s3cmd's listing, in its order, is what Record must see.
  const std::vector<std::string> listed = rgw::S3cmdKeys(bucket);
  ASSERT_EQ(listed.size(), 1500u);
  AWS_RESULT_DATA result;
  AWS_Statistics statistics;
  EXPECT_EQ(client->DeleteObjectMulti(bucket, "d/", "", result, true, false, false, false, "",
                                      Record, &reported_, nullptr, 0, nullptr, &statistics),
            1500u);
  EXPECT_FALSE(result.RequestFailure()) << result.GetErrorText();
  // The callback order must equal s3cmd's listing order.
  EXPECT_EQ(reported_.keys, listed);
  EXPECT_EQ(reported_.numbers.back(), 1500u);
  EXPECT_TRUE(reported_.failures.empty());
  // The statistics count each deleted object as a completed file.
  EXPECT_EQ(statistics.Snapshot().completed_files, 1500u);
  EXPECT_TRUE(rgw::S3cmdKeys(bucket).empty());
  rgw::S3cmd("rb s3://" + bucket);
}

TEST_F(RgwMultiObject, StrangerGetsRefusedPerObjectAndTheObjectsStay) {
  const std::string bucket = rgw::BucketName("public");
  rgw::S3cmd("mb s3://" + bucket);
  rgw::UploadNumberedObjects(bucket, "", 5);
  rgw::S3cmd("setacl --acl-public s3://" + bucket);
  // A client of the second user with v4 off; the bucket's public read does not let it delete.
  auto stranger = rgw::MakeClient(server_, false, true);
  AWS_RESULT_DATA result;
  // The call still reports all five entries, each with its own failure.
  EXPECT_EQ(stranger->DeleteObjectMulti(bucket, "", "", result, false, false, false, false, "",
                                        Record, &reported_, nullptr, 0, nullptr, nullptr),
            5u);
  ASSERT_EQ(reported_.failures.size(), 5u);
  for (const std::string& failure : reported_.failures) {
    // rfind with position 0 checks that the error text starts with the status and code.
    EXPECT_EQ(failure.rfind("403 - AccessDenied", 0), 0u) << failure;
  }
  EXPECT_EQ(rgw::S3cmdKeys(bucket).size(), 5u);
  rgw::S3cmd("rb --recursive --force s3://" + bucket);
}

TEST_F(RgwMultiObject, RestoreIsRefusedPerEntry) {
  auto client = rgw::MakeClient(server_, true);
  const std::string bucket = rgw::BucketName("restore");
  rgw::S3cmd("mb s3://" + bucket);
  rgw::UploadNumberedObjects(bucket, "", 3);
  AWS_RESULT_DATA result;
  // The server refuses each restore with an error naming NotImplemented; the call still counts
  // three entries.
  EXPECT_EQ(client->RestoreObjectMulti(bucket, "", "", result, 2, "Bulk", false, false, false,
                                       false, "", Record, &reported_, nullptr, 0),
            3u);
  ASSERT_EQ(reported_.failures.size(), 3u);
  for (const std::string& failure : reported_.failures) {
    EXPECT_NE(failure.find("NotImplemented"), std::string::npos) << failure;
  }
  rgw::S3cmd("rb --recursive --force s3://" + bucket);
}

TEST_F(RgwMultiObject, MetadataConditionSelectsWhatIsDeleted) {
  // Installs the engine that evaluates the condition string passed to DeleteObjectMulti below.
  InstallConditionEngine();
  auto client = rgw::MakeClient(server_, true);
  const std::string bucket = rgw::BucketName("cond");
  rgw::S3cmd("mb s3://" + bucket);
  const std::string file = rgw::WorkFolder() + "/colored";
  std::ofstream(file) << "paint";
  for (int i = 0; i < 6; ++i) {
    // Even-numbered objects get the color red, odd ones blue.
    const char* color = i % 2 == 0 ? "red" : "blue";
    rgw::S3cmd("put -q --add-header=x-amz-meta-color:" + std::string(color) + " " +
               rgw::Quoted(file) + " s3://" + bucket + "/c" + std::to_string(i));
  }
  AWS_RESULT_DATA result;
  // The condition writes the metadata header with underscores; only c0, c2 and c4 match, so three
  // are deleted.
  EXPECT_EQ(client->DeleteObjectMulti(bucket, "", "", result, false, false, false, false,
                                      "x_amz_meta_color = \"red\"", Record, &reported_, nullptr, 0,
                                      nullptr, nullptr),
            3u);
  EXPECT_FALSE(result.RequestFailure()) << result.GetErrorText();
  EXPECT_EQ(reported_.keys, (std::vector<std::string>{"c0", "c2", "c4"}));
  EXPECT_EQ(rgw::S3cmdKeys(bucket), (std::vector<std::string>{"c1", "c3", "c5"}));
  rgw::S3cmd("rb --recursive --force s3://" + bucket);
}

/*
 * Tests single-object operations of the client against the rgw server. Keys that need escaping are
 * listed, headed, copied and deleted with v4 signing on and off. Copies keep or replace metadata
 * and may carry the ACL, metadata is set on a versioned bucket, and an ACL is set on every object
 * under a prefix. Objects are put and checked with s3cmd, so each result is also seen by a second
 * client.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "rgw_fixture.hpp"

namespace {

// Keys that test the encoding of paths and of the copy source.
const std::vector<std::string> kAwkwardKeys = {"a b.txt", "plus+sign", "per%cent", "amp&and",
                                               "d\xc3\xa9j\xc3\xa0/\xe6\x97\xa5\xe6\x9c\xac"};

// Writes the content to one shared work file, overwriting it on each call, and returns its path.
std::string PutFile(const std::string& content) {
  const std::string file = rgw::WorkFolder() + "/content";
  std::ofstream(file) << content;
  return file;
}

class RgwObjects : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rgw::Settings(server_)); }

  rgw::Server server_;
};

}  // namespace

TEST_F(RgwObjects, AwkwardKeysListedHeadedCopiedAndDeleted) {
  for (bool v4 : {true, false}) {
    // Runs with v4 on and off; only the v4 client has a region set.
    auto client = rgw::MakeClient(server_, v4);
    const std::string bucket = rgw::BucketName(v4 ? "keys4" : "keys2");
    rgw::S3cmd("mb s3://" + bucket);
    const std::string file = PutFile("12345");
    for (const std::string& key : kAwkwardKeys) {
      rgw::S3cmd("put -q " + rgw::Quoted(file) + " " + rgw::Quoted("s3://" + bucket + "/" + key));
    }
    AWS_S3_Bucket listing(bucket);
    AWS_RESULT_DATA result;
    client->ListObjects(listing, result, "", "", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                        "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(result.RequestFailure()) << result.GetErrorText();
    std::vector<std::string> listed;
    for (const AWS_S3_Object& entry : listing.entries) listed.push_back(entry.Key);
    // The client's listing must equal s3cmd's key for key and in the same order.
    EXPECT_EQ(listed, rgw::S3cmdKeys(bucket));
    EXPECT_EQ(listed.size(), kAwkwardKeys.size());

    for (const std::string& key : kAwkwardKeys) {
      const AWS_S3_Object head = client->HeadObject(bucket, key, "", nullptr, result);
      EXPECT_TRUE(result.RequestSuccess()) << key << ": " << result.GetErrorText();
      // Five bytes, the content "12345".
      EXPECT_EQ(head.Size, 5u) << key;
      // Copies go under copy/, so s3cmd can count them apart from their sources.
      client->CopyObject(bucket, key, bucket, "copy/" + key, true, "", "", "", nullptr, result);
      EXPECT_TRUE(result.RequestSuccess()) << key << ": " << result.GetErrorText();
    }
    EXPECT_EQ(rgw::S3cmdKeys(bucket, "copy/").size(), kAwkwardKeys.size());
    for (const std::string& key : kAwkwardKeys) {
      client->DeleteObject(bucket, "copy/" + key, "", true, result);
      EXPECT_TRUE(result.RequestSuccess()) << key << ": " << result.GetErrorText();
      client->DeleteObject(bucket, key, "", false, result);
      EXPECT_TRUE(result.RequestSuccess()) << key << ": " << result.GetErrorText();
    }
    // Every object is gone, so the bucket can be removed without --recursive.
    EXPECT_TRUE(rgw::S3cmdKeys(bucket).empty());
    rgw::S3cmd("rb s3://" + bucket);
  }
}

TEST_F(RgwObjects, CopyKeepsOrReplacesMetadataAndCarriesTheAcl) {
  auto client = rgw::MakeClient(server_, true);
  const std::string bucket = rgw::BucketName("copy");
  rgw::S3cmd("mb s3://" + bucket);
  // -P makes the source publicly readable, and the header gives it color red.
  rgw::S3cmd("put -q -P --add-header=x-amz-meta-color:red " + rgw::Quoted(PutFile("abc")) +
             " s3://" + bucket + "/src");
  AWS_RESULT_DATA result;
  const MetadataList blue = {"x-amz-meta-color:blue"};
  // The first copy keeps the source's metadata and ACL; the second passes blue as new metadata and
  // does not carry the ACL.
  client->CopyObjectWithACL(bucket, "src", bucket, "kept", true, true, "", "", "", nullptr, result);
  EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
  client->CopyObjectWithACL(bucket, "src", bucket, "replaced", false, false, "", "", "", &blue,
                            result);
  EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();

  const AWS_S3_Object kept = client->HeadObject(bucket, "kept", "", nullptr, result);
  EXPECT_EQ(GetHeaderValue(kept.headers, "x-amz-meta-color", "", true), "red");
  const AWS_S3_Object replaced = client->HeadObject(bucket, "replaced", "", nullptr, result);
  EXPECT_EQ(GetHeaderValue(replaced.headers, "x-amz-meta-color", "", true), "blue");
  // The source's public read went along with the ACL, not with the plain copy.
  EXPECT_NE(rgw::S3cmd("info s3://" + bucket + "/kept").find("*anon*: READ"), std::string::npos);
  EXPECT_EQ(rgw::S3cmd("info s3://" + bucket + "/replaced").find("*anon*: READ"),
            std::string::npos);
  rgw::S3cmd("rb --recursive --force s3://" + bucket);
}

TEST_F(RgwObjects, MetadataOnAVersionedBucketThenAlreadyMatching) {
  auto client = rgw::MakeClient(server_, true);
  const std::string bucket = rgw::BucketName("meta");
  rgw::S3cmd("mb s3://" + bucket);
  rgw::EnableVersioning(*client, bucket);
  // --no-preserve keeps s3cmd from storing file attributes as metadata, and the object starts with
  // a text/plain content type.
  rgw::S3cmd("put -q --no-preserve --mime-type=text/plain " + rgw::Quoted(PutFile("abc")) +
             " s3://" + bucket + "/m");
  AWS_RESULT_DATA result;
  // Adds owner metadata; the content type must survive the change (checked below).
  client->SetObjectMetadata(bucket, "m", {"x-amz-meta-owner:Ann"}, false, true, result);
  EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
  // Empty extra_info here and the notice on the second call tell a change apart from a call that
  // had nothing to change.
  EXPECT_TRUE(result.extra_info.empty());
  const AWS_S3_Object head = client->HeadObject(bucket, "m", "", nullptr, result);
  EXPECT_EQ(GetHeaderValue(head.headers, "x-amz-meta-owner", "", true), "Ann");
  EXPECT_EQ(GetHeaderValue(head.headers, "Content-Type", "", true), "text/plain");

  // The same metadata again: the client reports it as already matching instead of failing.
  client->SetObjectMetadata(bucket, "m", {"x-amz-meta-owner:Ann"}, false, true, result);
  EXPECT_FALSE(result.RequestFailure());
  EXPECT_EQ(result.extra_info, "Existing object metadata already matching.");
  // Every version is deleted first, so the plain rb can remove the versioned bucket.
  client->DeleteObjectMulti(bucket, "", "", result, true, false, false, true, "", nullptr, nullptr,
                            nullptr, 0, nullptr, nullptr);
  rgw::S3cmd("rb s3://" + bucket);
}

TEST_F(RgwObjects, AclOfAListingReadBackByS3cmd) {
  auto client = rgw::MakeClient(server_, false);
  const std::string bucket = rgw::BucketName("acl");
  rgw::S3cmd("mb s3://" + bucket);
  const std::string file = PutFile("x");
  for (const char* key : {"acl/one", "acl/two", "acl/three", "other"}) {
    rgw::S3cmd("put -q " + rgw::Quoted(file) + " s3://" + bucket + "/" + key);
  }
  AWS_RESULT_DATA result;
  // Only the three keys under acl/ are changed; "other" stays private.
  EXPECT_EQ(client->SetObjectACLMulti(bucket, "acl/", "", "public-read", nullptr, result, false,
                                      false, false, "", nullptr, nullptr),
            3u);
  EXPECT_FALSE(result.RequestFailure()) << result.GetErrorText();
  for (const char* key : {"acl/one", "acl/two", "acl/three"}) {
    EXPECT_NE(rgw::S3cmd("info s3://" + bucket + "/" + key).find("*anon*: READ"), std::string::npos)
        << key;
  }
  EXPECT_EQ(rgw::S3cmd("info s3://" + bucket + "/other").find("*anon*: READ"), std::string::npos);
  const AWS_S3_Object acl = client->GetObjectACL(bucket, "acl/one", "", nullptr, result);
  // Read back by the client, the public read shows as one grant keyed AllUsers.
  EXPECT_EQ(acl.ACL.grants.count("AllUsers"), 1u);
  rgw::S3cmd("rb --recursive --force s3://" + bucket);
}

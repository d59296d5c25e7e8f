/*
 * Tests object listing against the rgw server. A shared bucket is filled once per suite with 2500
 * numbered objects under big/ and a small tree under tree/. Each test then lists it through the
 * client with various prefixes, delimiters, flags and page sizes, and compares the keys and folder
 * counts. A separate test writes versions to a versioned bucket, lists them with version markers,
 * and deletes every version by id. Where order matters, the expected keys come from s3cmd's own
 * recursive listing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "rgw_fixture.hpp"

namespace {

class RgwListing : public ::testing::Test {
 protected:
  // Runs once before the suite's tests; the bucket name carries the process id, so concurrent runs
  // get distinct buckets.
  static void SetUpTestSuite() {
    bucket_ = rgw::BucketName("list");
    rgw::S3cmd("mb s3://" + bucket_);
    rgw::UploadNumberedObjects(bucket_, "big/", 2500);
    const std::string file = rgw::WorkFolder() + "/small";
    std::ofstream(file) << "x";
    // Gives tree/ one object (w) and one folder (a/), which itself holds the folders b/ and c/.
    for (const char* key : {"tree/a/b/x", "tree/a/b/y", "tree/a/c/z", "tree/w"}) {
      rgw::S3cmd("put -q " + rgw::Quoted(file) + " s3://" + bucket_ + "/" + key);
    }
  }
  // A forced recursive removal empties the bucket before removing it.
  static void TearDownTestSuite() { rgw::S3cmd("rb --recursive --force s3://" + bucket_); }

  void SetUp() override {
    ASSERT_TRUE(rgw::Settings(server_));
    client_ = rgw::MakeClient(server_, true);
  }

  // Lists the shared bucket across all its pages and returns the keys in the order the entries
  // arrive; folder_count_ keeps this call's folder count for the test to check.
  std::vector<std::string> List(const std::string& prefix, const std::string& delimiter,
                                uint32_t flags, int32_t max_keys = 0) {
    AWS_S3_Bucket bucket(bucket_);
    AWS_RESULT_DATA result;
    client_->ListObjects(bucket, result, prefix, delimiter, "", flags, nullptr, nullptr, nullptr,
                         nullptr, nullptr, "", max_keys, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr);
    EXPECT_FALSE(result.RequestFailure()) << result.GetErrorText();
    folder_count_ = bucket.folderCount;
    std::vector<std::string> keys;
    for (const AWS_S3_Object& entry : bucket.entries) keys.push_back(entry.Key);
    return keys;
  }

  static std::string bucket_;
  rgw::Server server_;
  std::unique_ptr<AWS> client_;
  uint64_t folder_count_ = 0;
};

std::string RgwListing::bucket_;

}  // namespace

TEST_F(RgwListing, EveryObjectOnceAtAnyPageSize) {
  const std::vector<std::string> expected = rgw::S3cmdKeys(bucket_, "big/");
  ASSERT_EQ(expected.size(), 2500u);
  for (int32_t max_keys : {0, 100}) {
    // %2F is the URL-encoded slash; keys under big/ hold no further slash, so the delimiter must
    // not change the result.
    for (const char* delimiter : {"", "%2F"}) {
      const std::vector<std::string> keys = List("big/", delimiter, 0, max_keys);
      EXPECT_EQ(keys, expected) << max_keys << " " << delimiter;
      // The set size catches any key listed twice across page boundaries.
      EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 2500u);
    }
  }
}

TEST_F(RgwListing, OneLevelGivesFolderEntries) {
  // At the top level with a slash delimiter, only the two common prefixes come back, as folder
  // entries.
  EXPECT_EQ(List("", "%2F", LIST_INCLUDE_FOLDERS), (std::vector<std::string>{"big/", "tree/"}));
  EXPECT_EQ(folder_count_, 2u);
  // On one page objects come before prefixes; a page of one entry each
  // shows the service's own order.
  EXPECT_EQ(List("tree/", "%2F", LIST_INCLUDE_FOLDERS),
            (std::vector<std::string>{"tree/w", "tree/a/"}));
  // With one entry per page, entries arrive page by page in the service's key order, so 'tree/a/'
  // comes before 'tree/w'.
  EXPECT_EQ(List("tree/", "%2F", LIST_INCLUDE_FOLDERS, 1),
            (std::vector<std::string>{"tree/a/", "tree/w"}));
  EXPECT_EQ(folder_count_, 1u);
  // Without LIST_INCLUDE_FOLDERS the common prefix is dropped and only the object remains.
  EXPECT_EQ(List("tree/", "%2F", 0), std::vector<std::string>{"tree/w"});
}

TEST_F(RgwListing, RecursiveListingDerivesFolders) {
  // With no delimiter every object under tree/ is listed, even on pages of two, and the folders
  // derived from the keys follow all the objects.
  EXPECT_EQ(List("tree/", "", LIST_INCLUDE_FOLDERS, 2),
            (std::vector<std::string>{"tree/a/b/x", "tree/a/b/y", "tree/a/c/z", "tree/w",
                                      "tree/a/b/", "tree/a/c/"}));
  EXPECT_EQ(folder_count_, 2u);
  // LIST_ONLY_FOLDERS keeps only the derived folders.
  EXPECT_EQ(List("tree/", "", LIST_ONLY_FOLDERS),
            (std::vector<std::string>{"tree/a/b/", "tree/a/c/"}));
}

TEST(RgwVersions, ListedWithVersionMarkersThenDeletedById) {
  rgw::Server server;
  ASSERT_TRUE(rgw::Settings(server));
  // Runs once per signing mode; each mode gets its own bucket.
  for (bool v4 : {true, false}) {
    auto client = rgw::MakeClient(server, v4);
    const std::string bucket = rgw::BucketName(v4 ? "ver4" : "ver2");
    rgw::S3cmd("mb s3://" + bucket);
    rgw::EnableVersioning(*client, bucket);
    const std::string file = rgw::WorkFolder() + "/version";
    // v/k gets three versions and v/j two; deleting v/j then adds a delete marker, giving six
    // version entries in all.
    for (int i = 0; i < 3; ++i) {
      std::ofstream(file) << "content " << i;
      rgw::S3cmd("put -q " + rgw::Quoted(file) + " s3://" + bucket + "/v/k");
      if (i < 2) rgw::S3cmd("put -q " + rgw::Quoted(file) + " s3://" + bucket + "/v/j");
    }
    rgw::S3cmd("del s3://" + bucket + "/v/j");  // leaves a delete marker

    AWS_S3_Bucket listing(bucket);
    AWS_RESULT_DATA result;
    // Pages of two entries; LIST_VERSIONS returns each version and each marker as an entry of its
    // own.
    client->ListObjects(listing, result, "v/", "", "", LIST_VERSIONS, nullptr, nullptr, nullptr,
                        nullptr, nullptr, "", 2, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
    ASSERT_FALSE(result.RequestFailure()) << result.GetErrorText();
    ASSERT_EQ(listing.entries.size(), 6u);
    std::set<std::string> ids;
    int markers = 0;
    for (const AWS_S3_Object& entry : listing.entries) {
      EXPECT_TRUE(entry.IsVersionEntry());
      ids.insert(entry.Key + "#" + entry.VersionId);
      markers += entry.IsDeleteMarker() ? 1 : 0;
    }
    // Key plus version id must be unique across all six entries.
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(markers, 1);
    // The entry listed first is v/j's delete marker.
    EXPECT_EQ(listing.entries.front().Key, "v/j");
    EXPECT_TRUE(listing.entries.front().IsDeleteMarker());

    // Deletes everything under v/ and must report six deletions, one per version or marker.
    EXPECT_EQ(client->DeleteObjectMulti(bucket, "v/", "", result, true, false, false, true, "",
                                        nullptr, nullptr, nullptr, 0, nullptr, nullptr),
              6u);
    EXPECT_FALSE(result.RequestFailure()) << result.GetErrorText();
    AWS_S3_Bucket after(bucket);
    client->ListObjects(after, result, "", "", "", LIST_VERSIONS, nullptr, nullptr, nullptr,
                        nullptr, nullptr, "", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
    EXPECT_TRUE(after.entries.empty());
    rgw::S3cmd("rb s3://" + bucket);  // fails unless every version is gone
  }
}

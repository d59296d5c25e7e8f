#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "rgw_fixture.hpp"
#include "s3client/transport_io.hpp"
#include "upload/multipart_start.hpp"

// Pages as the service cuts them, down to one entry a page, with and
// without a delimiter: every page is read (its marker never comes before
// an entry it lists, folders and the later versions or uploads of the
// marker's own key included), and the pages together hold what one page
// holds.

namespace {

// Keys around the folder d/ in byte order ("d!x" < "d/" < "d0"), a key of
// UTF-8 text after every ASCII one, folders below folders; some twice (two
// versions), some deleted (a delete marker on top).
const char* const kKeys[] = {"a",     "d!x", "d/a", "d/a", "d/b",      "d/s/x", "d/s/x", "d/s/y",
                             "d/t/z", "d0",  "e",   "e",   "\xC3\xA9", "f/h",   "f/h/i"};
const char* const kDeleted[] = {"d/b", "e", "d/s/y"};
const char* const kUploads[] = {"a", "d/a", "d/a", "d/s/x", "d/s/x", "d0", "\xC3\xA9", "f/h/i"};

class RgwPaging : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rgw::Server server;
    if (!rgw::Settings(server)) return;
    auto client = rgw::MakeClient(server, true);
    bucket_ = rgw::BucketName("paging");
    rgw::S3cmd("mb s3://" + bucket_);
    rgw::EnableVersioning(*client, bucket_);
    const std::string file = rgw::WorkFolder() + "/paged";
    std::ofstream(file) << "x";
    for (const char* key : kKeys) {
      rgw::S3cmd("put -q " + rgw::Quoted(file) + " " + rgw::Quoted("s3://" + bucket_ + "/" + key));
    }
    for (const char* key : kDeleted)
      rgw::S3cmd("del " + rgw::Quoted("s3://" + bucket_ + "/" + key));
    for (const char* key : kUploads) {
      AWS_IO request;
      std::string duplicated;
      const std::string id = InitiateMultipartUpload(*client, bucket_, key, "", "", "", {}, file,
                                                     nullptr, duplicated, "", 0, nullptr, request);
      EXPECT_FALSE(id.empty()) << request.result_data.GetErrorText();
    }
  }

  static void TearDownTestSuite() {
    rgw::Server server;
    if (!rgw::Settings(server)) return;
    auto client = rgw::MakeClient(server, true);
    AWS_S3_Uploads uploads;
    AWS_RESULT_DATA result;
    client->ListMultipartUploads(bucket_, "", "", 0, "", uploads, result);
    for (const AWS_S3_Upload& upload : uploads)
      client->AbortMultipartUpload(bucket_, upload, result);
    client->DeleteObjectMulti(bucket_, "", "", result, true, false, false, true, "", nullptr,
                              nullptr, nullptr, 0, nullptr, nullptr);
    rgw::S3cmd("rb s3://" + bucket_);
  }

  void SetUp() override {
    ASSERT_TRUE(rgw::Settings(server_));
    client_ = rgw::MakeClient(server_, true);
  }

  // The entries of a listing of objects or versions (key, and version id
  // for a version), sorted: a page lists its keys before its folders.
  std::vector<std::string> Objects(const std::string& prefix, const std::string& delimiter,
                                   uint32_t flags, int32_t max_keys) {
    AWS_S3_Bucket bucket(bucket_);
    AWS_RESULT_DATA result;
    if (!delimiter.empty()) flags |= LIST_INCLUDE_FOLDERS;
    client_->ListObjects(bucket, result, prefix, delimiter, "", flags, nullptr, nullptr, nullptr,
                         nullptr, nullptr, "", max_keys, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr);
    EXPECT_FALSE(result.RequestFailure())
        << prefix << " " << delimiter << " " << max_keys << ": " << result.GetErrorText();
    std::vector<std::string> entries;
    for (const AWS_S3_Object& entry : bucket.entries) {
      entries.push_back(entry.Key + (entry.IsVersionEntry() ? "#" + entry.VersionId : ""));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  std::vector<std::string> Uploads(const std::string& prefix, const std::string& delimiter,
                                   int32_t max_keys) {
    AWS_S3_Uploads uploads;
    AWS_RESULT_DATA result;
    client_->ListMultipartUploads(bucket_, prefix, delimiter, max_keys, "", uploads, result);
    EXPECT_FALSE(result.RequestFailure())
        << prefix << " " << delimiter << " " << max_keys << ": " << result.GetErrorText();
    std::vector<std::string> entries;
    for (const AWS_S3_Upload& upload : uploads)
      entries.push_back(upload.Key + "#" + upload.UploadId);
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  static std::string bucket_;
  rgw::Server server_;
  std::unique_ptr<AWS> client_;
};

std::string RgwPaging::bucket_;

}  // namespace

TEST_F(RgwPaging, SmallPagesReadWhole) {
  ASSERT_EQ(Objects("", "", 0, 0).size(), 9u);
  ASSERT_EQ(Objects("", "", LIST_VERSIONS, 0).size(), 18u);
  ASSERT_EQ(Uploads("", "", 0).size(), 8u);
  for (const char* prefix : {"", "d/", "f/"}) {
    for (const char* delimiter : {"", "%2F"}) {
      const std::vector<std::string> objects = Objects(prefix, delimiter, 0, 0);
      const std::vector<std::string> versions = Objects(prefix, delimiter, LIST_VERSIONS, 0);
      const std::vector<std::string> uploads = Uploads(prefix, delimiter, 0);
      for (int32_t max_keys : {1, 2, 3}) {
        const std::string what =
            std::string(prefix) + " " + delimiter + " " + std::to_string(max_keys);
        EXPECT_EQ(Objects(prefix, delimiter, 0, max_keys), objects) << what;
        EXPECT_EQ(Objects(prefix, delimiter, LIST_VERSIONS, max_keys), versions) << what;
        EXPECT_EQ(Uploads(prefix, delimiter, max_keys), uploads) << what;
      }
    }
  }
}

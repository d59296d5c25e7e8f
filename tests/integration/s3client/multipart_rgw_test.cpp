/*
 * Tests multipart uploads on the rgw server. Uploads started by s3cmd and by the client must all
 * be listed by the client. Each must then have its parts listed and be aborted, leaving no upload
 * behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "rgw_fixture.hpp"
#include "s3client/transport_io.hpp"
#include "upload/multipart_start.hpp"

namespace {

// Clears uploads, refills it with the bucket's unfinished uploads, and returns their keys as a
// set, so listing order does not matter.
std::set<std::string> UploadKeys(AWS& client, const std::string& bucket, AWS_S3_Uploads& uploads) {
  uploads.clear();
  AWS_RESULT_DATA result;
  client.ListMultipartUploads(bucket, "", "", 0, "", uploads, result);
  EXPECT_FALSE(result.RequestFailure()) << result.GetErrorText();
  std::set<std::string> keys;
  for (const AWS_S3_Upload& upload : uploads) keys.insert(upload.Key);
  return keys;
}

}  // namespace

TEST(RgwMultipart, UploadsOfEitherClientListedAndAborted) {
  rgw::Server server;
  ASSERT_TRUE(rgw::Settings(server));
  auto client = rgw::MakeClient(server, true);
  const std::string bucket = rgw::BucketName("mpu");
  rgw::S3cmd("mb s3://" + bucket);

  // s3cmd starts an upload that never ends: it is stopped after its start.
  const std::string file = rgw::WorkFolder() + "/large";
  {
    std::ofstream large(file);
    // 12 MiB is more than one 5 MB chunk, so s3cmd's put goes multipart.
    large << std::string(12 * 1024 * 1024, 'x');
  }
  EXPECT_TRUE(rgw::LeaveS3cmdUploadUnfinished(file, bucket, "mp/by-s3cmd"))
      << "s3cmd's upload was never listed";
  // The key with a blank checks how upload keys are encoded and listed.
  for (const char* key : {"mp/a", "mp/b b"}) {
    AWS_IO request;
    std::string duplicated;
    const std::string id =
        InitiateMultipartUpload(*client, bucket, key, "", "", "", {"x-amz-meta-origin:corvantis"},
                                file, nullptr, duplicated, "", 0, nullptr, request);
    EXPECT_FALSE(id.empty()) << request.result_data.GetErrorText();
  }

  AWS_S3_Uploads uploads;
  EXPECT_EQ(UploadKeys(*client, bucket, uploads),
            (std::set<std::string>{"mp/a", "mp/b b", "mp/by-s3cmd"}));
  const std::string s3cmd_view = rgw::S3cmd("multipart s3://" + bucket);
  // s3cmd must also see the client's upload whose key holds a blank.
  EXPECT_NE(s3cmd_view.find("mp/b b"), std::string::npos) << s3cmd_view;

  for (const AWS_S3_Upload& upload : uploads) {
    AWS_IO request;
    std::vector<UPLOAD_PART> parts;
    client->ListParts(bucket, upload.Key, upload.UploadId, parts, request);
    EXPECT_TRUE(request.RequestSuccess()) << request.result_data.GetErrorText();
    AWS_RESULT_DATA result;
    // Aborting every upload empties the list checked below.
    client->AbortMultipartUpload(bucket, upload, result);
    EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
  }
  EXPECT_TRUE(UploadKeys(*client, bucket, uploads).empty());
  rgw::S3cmd("rb --recursive --force s3://" + bucket);
}

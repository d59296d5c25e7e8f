#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "loopback_client.hpp"
#include "s3client/md5_index.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/upload_part_request.hpp"
#include "unit/test_support/temp_folder.hpp"
#include "upload/multipart_start.hpp"
#include "upload/put_object.hpp"

namespace {

using loopback::Fixed;

// The canonical resource each request signs, as the sender reports it at
// verbosity 2 ("## URI: ..."), one a request.
std::vector<std::string> SignedResources(const std::string& printed) {
  std::vector<std::string> resources;
  const std::string tag = "## URI: ";
  for (size_t at = printed.find(tag); at != std::string::npos; at = printed.find(tag, at + 1)) {
    const size_t start = at + tag.size();
    resources.push_back(printed.substr(start, printed.find('\n', start) - start));
  }
  return resources;
}

struct RequestResources : LoopbackClient {
  void TearDown() override { client.SetVerbosity(1); }
};

}  // namespace

TEST_F(RequestResources, VersionAndSubresourceQueriesAreSigned) {
  const std::string parts_page =
      "<ListPartsResult><IsTruncated>true</IsTruncated><NextPartNumberMarker>1"
      "</NextPartNumberMarker><Part><PartNumber>1</PartNumber></Part></ListPartsResult>";
  const struct {
    std::function<void(AWS&)> call;
    std::vector<std::string> resources;
  } cases[] = {
      {[](AWS& c) {
         AWS_RESULT_DATA r;
         c.HeadObject("b", "a b", "V", nullptr, r);
       },
       {"b/a%20b?versionId=V"}},
      {[](AWS& c) {
         AWS_RESULT_DATA r;
         c.DeleteObject("b", "k", "V", false, r);
       },
       {"b/k?versionId=V"}},
      // Characters that would end or split the query are escaped, no others.
      {[](AWS& c) {
         AWS_RESULT_DATA r;
         c.DeleteObject("b", "k", "a.B_c-9#x&y?z%", false, r);
       },
       {"b/k?versionId=a.B_c-9%23x%26y%3Fz%25"}},
      {[](AWS& c) {
         AWS_RESULT_DATA r;
         c.GetObjectACL("b", "k", "V", nullptr, r);
       },
       {"b/k?acl&versionId=V"}},
      {[](AWS& c) {
         AWS_RESULT_DATA r;
         c.RestoreObject("b", "k", "V", false, 1, "", r);
       },
       {"b/k?restore&versionId=V"}},
      {[](AWS& c) {
         AWS_S3_Uploads uploads;
         AWS_RESULT_DATA r;
         c.ListMultipartUploads("b", "a/", "%2F", 0, "m", uploads, r);
       },
       {"b/?uploads"}},
      // The part-number marker of a second page is no sub-resource.
      {[](AWS& c) {
         AWS_IO io;
         std::vector<UPLOAD_PART> parts;
         c.ListParts("b", "k", "U", parts, io);
       },
       {"b/k?uploadId=U", "b/k?uploadId=U"}},
      {[](AWS& c) {
         AWS_S3_Bucket bucket("b");
         AWS_RESULT_DATA r;
         c.ListObjects(bucket, r, "p/", "%2F", "", LIST_VERSIONS, nullptr, nullptr, nullptr,
                       nullptr, nullptr, "", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
       },
       {"b/?versions"}},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", parts_page)},
                            Fixed("200 OK", "<ListPartsResult></ListPartsResult>"));
    Use(server);
    client.SetVerbosity(2);
    testing::internal::CaptureStdout();
    c.call(client);
    const std::string printed = testing::internal::GetCapturedStdout();
    client.SetVerbosity(1);
    EXPECT_EQ(SignedResources(printed), c.resources) << c.resources.front();
  }
}

// A name must never re-aim a request: a bucket name with URL syntax in it is
// refused before anything is sent, and a key byte that is not UTF-8 stays in
// the key instead of cutting it short (which could name the bucket itself).
TEST_F(RequestResources, NamesNeverReachAnotherResource) {
  const struct {
    std::string bucket;
    std::string key;
    std::vector<std::string> targets;  // the paths the server saw
  } cases[] = {
      {"b", "k\xff", {"/b/k%ff"}},
      {"b", "\xff", {"/b/%ff"}},
      {"b#", "k", {}},
      {"b?x", "k", {}},
      {"b%2fk", "k", {}},
      {"b c", "k", {}},
      {"b_1.x-y", "k", {"/b_1.x-y/k"}},
  };
  for (const auto& c : cases) {
    loopback::Server server({}, Fixed("204 No Content", ""));
    Use(server);
    AWS_RESULT_DATA result;
    client.DeleteObject(c.bucket, c.key, "", false, result);
    std::vector<std::string> targets;
    for (const loopback::Request& request : server.Requests()) targets.push_back(request.target);
    EXPECT_EQ(targets, c.targets) << c.bucket;
    EXPECT_EQ(result.internal_error_code, c.targets.empty() ? kInternalErrorInvalidName : 0)
        << c.bucket;
  }
  {
    // The source of a copy travels in a header: checked as well.
    loopback::Server server({}, Fixed("200 OK", ""));
    Use(server);
    AWS_RESULT_DATA result;
    client.CopyObject("src?versionId=v", "k", "b", "k", false, "", "", "", nullptr, result);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(result.internal_error_code, kInternalErrorInvalidName);
  }
  // A bucket request with "/" in its name would reach an object of another
  // bucket: "a/b" is the object "b/" of "a"; "." and ".." the service root.
  for (const std::string bucket : {"b#", "a/b", ".", ".."}) {
    loopback::Server server({}, Fixed("200 OK", ""));
    Use(server);
    AWS_IO removal;
    client.DeleteBucket(bucket, removal);
    AWS_IO creation;
    client.CreateBucket(bucket, "", creation);
    EXPECT_TRUE(server.Requests().empty()) << bucket;
    EXPECT_EQ(removal.result_data.internal_error_code, kInternalErrorInvalidName) << bucket;
    EXPECT_EQ(creation.result_data.internal_error_code, kInternalErrorInvalidName) << bucket;
  }
}

namespace {

// One object operation on the bucket "b" naming the key given (for a copy,
// its source or its destination); it returns the error text it ended with.
struct ObjectOperation {
  const char* what;
  bool copy_source;  // the key is the source of a copy
  std::function<std::string(AWS&, const std::string&)> call;
};

// Every kind of request that addresses one object: HEAD, GET/PUT ?acl,
// DELETE, ?restore, copy (both ends), the metadata change, put, ?uploads,
// ?partNumber, ?uploadId and abort. file is uploaded by the puts.
std::vector<ObjectOperation> ObjectOperations(const std::string& file) {
  const auto io_error = [](const AWS_IO& io) { return io.result_data.GetErrorText(); };
  const auto upload = [file, io_error](AWS& c, const std::string& key,
                                       const std::string& upload_id) {
    UPLOAD_PART_REQUEST part;
    part.UploadId = upload_id;
    part.PartNumber = upload_id.empty() ? 0 : 1;
    part.PartCount = upload_id.empty() ? 0 : 1;
    std::string duplicated;
    bool skipped = false;
    AWS_IO io;
    PutObject(c, "b", key, "", "", "", {}, file, false, part, nullptr, duplicated, "", &skipped,
              io);
    return io_error(io);
  };
  return {
      {"HEAD", false,
       [](AWS& c, const std::string& key) {
         AWS_RESULT_DATA r;
         c.HeadObject("b", key, "", nullptr, r);
         return r.GetErrorText();
       }},
      {"DELETE of a version", false,
       [](AWS& c, const std::string& key) {
         AWS_RESULT_DATA r;
         c.DeleteObject("b", key, "V", true, r);
         return r.GetErrorText();
       }},
      {"GET ?acl", false,
       [](AWS& c, const std::string& key) {
         AWS_RESULT_DATA r;
         c.GetObjectACL("b", key, "", nullptr, r);
         return r.GetErrorText();
       }},
      {"PUT ?acl, canned", false,
       [](AWS& c, const std::string& key) {
         AWS_RESULT_DATA r;
         c.SetObjectCannedACL("b", key, "public-read", r);
         return r.GetErrorText();
       }},
      {"PUT ?acl, grants", false,
       [](AWS& c, const std::string& key) {
         AWS_S3_Grants grants;
         grants.read = "uri=http://acs.amazonaws.com/groups/global/AllUsers";
         AWS_RESULT_DATA r;
         c.SetObjectACL("b", key, "", &grants, r);
         return r.GetErrorText();
       }},
      {"POST ?restore", false,
       [](AWS& c, const std::string& key) {
         AWS_RESULT_DATA r;
         c.RestoreObject("b", key, "", false, 1, "", r);
         return r.GetErrorText();
       }},
      {"copy onto the key", false,
       [](AWS& c, const std::string& key) {
         AWS_RESULT_DATA r;
         c.CopyObjectWithACL("src", "k", "b", key, false, true, "", "", "", nullptr, r);
         return r.GetErrorText();
       }},
      {"copy from the key", true,
       [](AWS& c, const std::string& key) {
         AWS_RESULT_DATA r;
         c.CopyObject("src", key, "b", "k", false, "", "", "", nullptr, r);
         return r.GetErrorText();
       }},
      {"metadata change", false,
       [](AWS& c, const std::string& key) {
         AWS_RESULT_DATA r;
         c.SetObjectMetadata("b", key, {"x-amz-meta-a:1"}, false, true, r);
         return r.GetErrorText();
       }},
      {"PUT of a file", false,
       [upload](AWS& c, const std::string& key) { return upload(c, key, ""); }},
      {"PUT ?partNumber", false,
       [upload](AWS& c, const std::string& key) { return upload(c, key, "U"); }},
      {"POST ?uploads", false,
       [file, io_error](AWS& c, const std::string& key) {
         std::string duplicated;
         bool skipped = false;
         AWS_IO io;
         InitiateMultipartUpload(c, "b", key, "", "", "", {}, file, nullptr, duplicated, "", 0,
                                 &skipped, io);
         return io_error(io);
       }},
      {"POST ?uploadId", false,
       [io_error](AWS& c, const std::string& key) {
         AWS_IO io;
         c.CompleteMultipartUpload("b", key, "U", {}, io);
         return io_error(io);
       }},
      {"GET ?uploadId", false,
       [io_error](AWS& c, const std::string& key) {
         AWS_IO io;
         std::vector<UPLOAD_PART> parts;
         c.ListParts("b", key, "U", parts, io);
         return io_error(io);
       }},
      {"DELETE ?uploadId", false,
       [](AWS& c, const std::string& key) {
         AWS_S3_Upload listed;
         listed.Key = key;
         listed.UploadId = "U";
         AWS_RESULT_DATA r;
         c.AbortMultipartUpload("b", listed, r);
         return r.GetErrorText();
       }},
  };
}

std::vector<std::string> SentRequests(loopback::Server& server) {
  std::vector<std::string> sent;
  for (const loopback::Request& request : server.Requests()) {
    sent.push_back(request.method + " " + request.target);
  }
  return sent;
}

}  // namespace

// An object request with an empty key would address the bucket itself (a
// DELETE removes it, "?acl" sets its ACL), whatever the key came from: no
// object operation sends one. The bucket's own requests go out as before,
// and a key of blanks is a key.
TEST_F(RequestResources, EmptyKeyNeverAddressesTheBucket) {
  test_support::TempFolder folder("corvantis-empty-key");
  const std::string file = folder.Path() + "/f.txt";
  std::ofstream(file) << "x";
  for (const ObjectOperation& operation : ObjectOperations(file)) {
    loopback::Server server({}, Fixed("200 OK", "<AccessControlPolicy/>"));
    Use(server);
    client.SetRetry(1, 0, nullptr);
    const std::string error = operation.call(client, "");
    EXPECT_EQ(SentRequests(server), std::vector<std::string>()) << operation.what;
    EXPECT_EQ(error, operation.copy_source
                         ? "file_err:87 - A copy source with an empty key names the bucket src "
                           "itself: nothing was sent."
                         : "file_err:87 - An object request with an empty key would act on the "
                           "bucket b itself: nothing was sent.")
        << operation.what;
  }
  const struct {
    const char* what;
    std::function<void(AWS&)> call;
    std::vector<std::string> sent;
  } cases[] = {
      {"the bucket's ACL",
       [](AWS& c) {
         AWS_RESULT_DATA r;
         c.GetBucketACL("b", nullptr, r);
       },
       {"GET /b/?acl"}},
      {"a bucket sub-resource",
       [](AWS& c) {
         AWS_RESULT_DATA r;
         c.GetBucketSubresource("b", 9, r);
       },
       {"GET /b/?versioning"}},
      {"bucket creation and removal",
       [](AWS& c) {
         AWS_IO creation;
         c.CreateBucket("b", "", creation);
         AWS_IO removal;
         c.DeleteBucket("b", removal);
       },
       {"PUT /b/", "DELETE /b/"}},
      {"listings",
       [](AWS& c) {
         AWS_IO page;
         c.ListObjectsPage("b", "", "", 0, false, "", "", page);
         AWS_S3_Uploads uploads;
         AWS_RESULT_DATA r;
         c.ListMultipartUploads("b", "", "", 0, "", uploads, r);
       },
       {"GET /b/?prefix=", "GET /b/?uploads"}},
      {"a key of blanks",
       [](AWS& c) {
         AWS_RESULT_DATA r;
         c.DeleteObject("b", " ", "", false, r);
       },
       {"DELETE /b/%20"}},
  };
  for (const auto& c : cases) {
    loopback::Server server({}, Fixed("200 OK", "<AccessControlPolicy/>"));
    Use(server);
    client.SetRetry(1, 0, nullptr);
    c.call(client);
    EXPECT_EQ(SentRequests(server), c.sent) << c.what;
  }
}

// A key holding a NUL character reaches no object request, wherever the NUL
// stands: cut there, "\0old.txt" would address the bucket itself and "a\0b"
// the object "a". The position counts characters from 1.
TEST_F(RequestResources, KeyHoldingNulIsNeverSent) {
  test_support::TempFolder folder("corvantis-nul-key");
  const std::string file = folder.Path() + "/f.txt";
  std::ofstream(file) << "x";
  const struct {
    std::string key;
    int position;
  } keys[] = {
      {std::string("\0old.txt", 8), 1},
      {std::string("a\0b", 3), 2},
      {std::string("d/\xC3\xA9\0", 5), 4},
      {std::string("\0", 1), 1},
  };
  for (const auto& k : keys) {
    const std::string place =
        " holds a NUL character at position " + std::to_string(k.position) + ": nothing was sent.";
    for (const ObjectOperation& operation : ObjectOperations(file)) {
      loopback::Server server({}, Fixed("200 OK", "<AccessControlPolicy/>"));
      Use(server);
      client.SetRetry(1, 0, nullptr);
      const std::string error = operation.call(client, k.key);
      EXPECT_EQ(SentRequests(server), std::vector<std::string>())
          << operation.what << " " << k.position;
      EXPECT_EQ(error, std::string("file_err:87 - The key of ") +
                           (operation.copy_source ? "a copy source" : "an object request") + place)
          << operation.what;
    }
  }
}

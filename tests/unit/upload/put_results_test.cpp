#include <gtest/gtest.h>

#include "unit/upload/put_run_support.hpp"

// What put counts as done: a multipart upload only when the completion's
// reply is its result and names the object the parts make; the MD5 stamp
// only on that object; a copy of an identical object only when the copy's
// result comes back. Whatever else comes back fails the file (the upload
// stays on the server, to be resumed) or, for the copy, makes put upload the
// file itself.

namespace {

using loopback::Fixed;
using put_run::Head;
using put_run::Sent;

const std::string kBytes = "hello";
const std::string kKey = "/b/d%2fa%2etxt";
const std::string kPartETag = put_run::Md5Hex(kBytes);
const std::string kObjectETag = put_run::OnePartETag(kBytes);

// The start of a multipart put of a.txt as d/a.txt: the listing of
// unfinished uploads, the start, the one part.
std::vector<loopback::Reply> MultipartStart() {
  return {Fixed("200 OK",
                "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>"
                "</ListMultipartUploadsResult>"),
          Fixed("200 OK",
                "<InitiateMultipartUploadResult><UploadId>U</UploadId>"
                "</InitiateMultipartUploadResult>"),
          put_run::EchoETag()};
}

const std::vector<std::string> kStartSent = {"GET /b/?uploads", "POST " + kKey + "?uploads",
                                             "PUT " + kKey + "?partNumber=1&uploadId=U",
                                             "POST " + kKey + "?uploadId=U"};

loopback::Reply Completed(const std::string& etag) {
  return Fixed("200 OK", "<CompleteMultipartUploadResult><Key>d/a.txt</Key><ETag>&quot;" + etag +
                             "&quot;</ETag></CompleteMultipartUploadResult>");
}

const loopback::Reply kCompletedWithoutETagText =
    Fixed("200 OK",
          "<CompleteMultipartUploadResult><Key>d/a.txt</Key><ETag></ETag>"
          "</CompleteMultipartUploadResult>");

struct Case {
  const char* what;
  std::vector<loopback::Reply> replies;  // from the completion's reply on
  int status;
  std::vector<std::string> after;  // sent after the completion
  std::string printed;             // a line (part) the output must hold
};

void CheckMultipartPut(const Case& c, const std::string& flags) {
  test_support::TempHome home;
  put_run::LocalFiles local({{"a.txt", kBytes}});
  std::vector<loopback::Reply> script = MultipartStart();
  script.insert(script.end(), c.replies.begin(), c.replies.end());
  loopback::Server server(script, Fixed("500 Script Ended"));
  const test_support::ProgramRun run =
      put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ -mul " + flags);
  EXPECT_EQ(run.exit_code, c.status) << c.what << "\n" << run.output;
  std::vector<std::string> sent = Sent(server);
  ASSERT_GE(sent.size(), kStartSent.size()) << c.what << "\n" << run.output;
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + kStartSent.size()), kStartSent)
      << c.what;
  EXPECT_EQ(std::vector<std::string>(sent.begin() + kStartSent.size(), sent.end()), c.after)
      << c.what << "\n"
      << run.output;
  EXPECT_NE(run.output.find(c.printed), std::string::npos) << c.what << "\n" << run.output;
  const bool reported = run.output.find("Errors (1):\n" + local.Path("a.txt")) != std::string::npos;
  EXPECT_EQ(reported, c.status != 0) << c.what << "\n" << run.output;
}

}  // namespace

TEST(PutResults, CompletionIsDoneOnlyWithItsResult) {
  const std::string failed = "Error finalizing upload for file : d/a.txt\nd/a.txt: ";
  const std::string unreadable =
      failed + "file_err:1465 - The reply could not be read: the service sent ";
  const Case cases[] = {
      {"empty reply",
       {Fixed("200 OK")},
       1,
       {},
       unreadable + "an empty reply instead of a CompleteMultipartUploadResult document.\n"},
      {"a listing",
       {Fixed("200 OK", "<ListBucketResult><Name>b</Name></ListBucketResult>")},
       1,
       {},
       unreadable +
           "a ListBucketResult document instead of a CompleteMultipartUploadResult document.\n"},
      {"an HTML page",
       {Fixed("200 OK", "<html><body><h1>Service Unavailable</h1><p>Try later.</body></html>")},
       1,
       {},
       unreadable + "text that is not XML instead of a CompleteMultipartUploadResult document.\n"},
      {"a result without an ETag",
       {Fixed("200 OK",
              "<CompleteMultipartUploadResult><Key>d/a.txt</Key>"
              "</CompleteMultipartUploadResult>")},
       1,
       {},
       unreadable + "a CompleteMultipartUploadResult document without an ETag.\n"},
      {"an Error document",
       {Fixed("200 OK", "<Error><Code>InternalError</Code><Message>m</Message></Error>")},
       1,
       {},
       failed + "file_err:1359 - The upload could not be completed: InternalError - m\n"},
      {"another ETag", {Completed("abc-1")}, 1, {}, failed + "com_err:0 - MD5 mismatch\n"},
      // Ceph RGW leaves the ETag empty: the object itself is looked at.
      {"an empty ETag and another object under the key",
       {kCompletedWithoutETagText, Head(12582912, "0123-2")},
       1,
       {"HEAD " + kKey},
       failed +
           "file_err:1359 - The service completed the upload without naming the object's ETag, "
           "and the object under the key is not the one the parts make (ETag '0123-2', 12582912 "
           "bytes instead of ETag '" +
           kObjectETag + "', 5 bytes).\n"},
      {"an empty ETag and no object to check",
       {kCompletedWithoutETagText, Fixed("404 Not Found")},
       1,
       {"HEAD " + kKey},
       failed + "404 - Not Found - The service completed the upload without naming the object's "
                "ETag, and the object could not be checked\n"},
      {"an empty ETag and the object the parts make",
       {kCompletedWithoutETagText, Head(kBytes.size(), kObjectETag)},
       0,
       {"HEAD " + kKey},
       "Finalizing upload\n"},
      {"the ETag of the parts", {Completed(kObjectETag)}, 0, {}, "Finalizing upload\n"},
  };
  for (const Case& c : cases) CheckMultipartPut(c, "-nomulmd5");
}

// The MD5 recalculation copies the object onto itself with a stamp: only
// when the object under the key is the one the upload made.
TEST(PutResults, Md5StampGoesOnlyOntoTheUploadedObject) {
  const std::string refused =
      "Error recalculating MD5 for file : d/a.txt\nd/a.txt: file_err:1359 - The object under the "
      "key is not the one expected (";
  const std::string expected =
      " instead of ETag '" + kObjectETag + "', 5 bytes): its metadata " + "was not changed.\n";
  const loopback::Reply policy =
      Fixed("200 OK", "<AccessControlPolicy><Owner><ID>o</ID></Owner></AccessControlPolicy>");
  const loopback::Reply copied = Fixed(
      "200 OK", "<CopyObjectResult><ETag>&quot;" + kPartETag + "&quot;</ETag></CopyObjectResult>");
  const Case cases[] = {
      {"another size",
       {Completed(kObjectETag), Head(12582912, kObjectETag)},
       1,
       {"HEAD " + kKey},
       refused + "ETag '" + kObjectETag + "', 12582912 bytes" + expected},
      {"another ETag",
       {Completed(kObjectETag), Head(kBytes.size(), "older")},
       1,
       {"HEAD " + kKey},
       refused + "ETag 'older', 5 bytes" + expected},
      {"the uploaded object",
       {Completed(kObjectETag), Head(kBytes.size(), kObjectETag), policy, copied, Fixed("200 OK")},
       0,
       {"HEAD " + kKey, "GET " + kKey + "?acl", "PUT " + kKey, "PUT " + kKey + "?acl"},
       "Finalizing upload\n"},
      // The HEAD that checked a completion without an ETag is not sent again.
      {"an empty ETag, then the uploaded object",
       {kCompletedWithoutETagText, Head(kBytes.size(), kObjectETag), policy, copied,
        Fixed("200 OK")},
       0,
       {"HEAD " + kKey, "GET " + kKey + "?acl", "PUT " + kKey, "PUT " + kKey + "?acl"},
       "Finalizing upload\n"},
  };
  for (const Case& c : cases) CheckMultipartPut(c, "");
}

// A copy of an identical object that does not come back as a copy result
// is no copy: the file is uploaded itself.
TEST(PutResults, DuplicateCopyIsDoneOnlyWithItsResult) {
  const struct {
    const char* what;
    loopback::Reply copy_reply;
    bool copied;
  } cases[] = {
      {"empty reply", Fixed("200 OK"), false},
      {"a listing", Fixed("200 OK", "<ListBucketResult><Name>b</Name></ListBucketResult>"), false},
      {"an Error document",
       Fixed("200 OK", "<Error><Code>InternalError</Code><Message>m</Message></Error>"), false},
      {"a result without an ETag",
       Fixed("200 OK",
             "<CopyObjectResult><LastModified>2026-01-02T03:04:05.000Z</LastModified>"
             "</CopyObjectResult>"),
       false},
      {"the copy's result",
       Fixed("200 OK",
             "<CopyObjectResult><ETag>&quot;" + kPartETag + "&quot;</ETag></CopyObjectResult>"),
       true},
  };
  for (const auto& c : cases) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", kBytes}, {"b.txt", kBytes}});
    loopback::Server server({put_run::EchoETag(), c.copy_reply, put_run::EchoETag()},
                            Fixed("500 Script Ended"));
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.folder.Path() + "/ b/d/ -t:1");
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.output;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), c.copied ? 2u : 3u) << c.what << "\n" << run.output;
    EXPECT_EQ(requests[0].target, "/b/d%2fa%2etxt");
    EXPECT_EQ(requests[1].target, "/b/d%2fb%2etxt");
    EXPECT_EQ(requests[1].headers.at("x-amz-copy-source"), "/b/d%2fa%2etxt");
    if (!c.copied) {
      EXPECT_EQ(requests[2].target, "/b/d%2fb%2etxt");
      EXPECT_EQ(requests[2].headers.count("x-amz-copy-source"), 0u);
      EXPECT_EQ(requests[2].body, kBytes);
    }
    const bool noted = run.output.find("instead a copy was made of the identical file 'd/a.txt'") !=
                       std::string::npos;
    EXPECT_EQ(noted, c.copied) << c.what << "\n" << run.output;
  }
}

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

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

const std::string kS3Namespace = "http://s3.amazonaws.com/doc/2006-03-01/";

// The text as UTF-16 writes it, little-endian with its byte-order mark.
std::string Utf16(const std::string& text) {
  std::string wide = "\xFF\xFE";
  for (const char c : text) wide += std::string{c, '\0'};
  return wide;
}

const loopback::Reply kCompletedWithoutETagText =
    Fixed("200 OK",
          "<CompleteMultipartUploadResult><Key>d/a.txt</Key><ETag></ETag>"
          "</CompleteMultipartUploadResult>");

// The HEAD of the object after the stamp went on: its ETag (that of the
// copy) and metadata of its own besides the stamp.
loopback::Reply StampedHead(uint64_t size, const std::string& etag) {
  return [=](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
           "\r\nConnection: close\r\nETag: \"" + etag +
           "\"\r\nx-amz-meta-corvants-md5recalc: Tue, 02 Jan 2026 03:04:05 GMT\r\n"
           "x-amz-meta-kept: yes\r\n\r\n";
  };
}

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
  const std::string failed = "Error finalizing upload for file : d/a.txt\nb/d/a.txt: ";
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
      // A result that names no ETag is checked on the object, as an empty one is.
      {"a result without an ETag",
       {Fixed("200 OK",
              "<CompleteMultipartUploadResult><Key>d/a.txt</Key>"
              "</CompleteMultipartUploadResult>"),
        Head(kBytes.size(), kObjectETag)},
       0,
       {"HEAD " + kKey},
       "Finalizing upload\n"},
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
       failed + "404 - 404 Not Found - The service's reply to the completion named no ETag, and "
                "the HEAD request that checks the object after it found none under the key: "
                "whether the upload was stored is not known.\n"},
      {"an empty ETag and the object unread",
       {kCompletedWithoutETagText, Fixed("500 Internal Server Error")},
       1,
       {"HEAD " + kKey},
       failed + "500 - 500 Internal Server Error - The upload was completed, but the HEAD "
                "request that checks the object after it failed.\n"},
      {"an empty ETag and the object the parts make",
       {kCompletedWithoutETagText, Head(kBytes.size(), kObjectETag)},
       0,
       {"HEAD " + kKey},
       "Finalizing upload\n"},
      // As a front end such as Envoy writes the HEAD's names.
      {"an empty ETag and the object the parts make, its names in lower case",
       {kCompletedWithoutETagText, loopback::LowerCaseNames(Head(kBytes.size(), kObjectETag))},
       0,
       {"HEAD " + kKey},
       "Finalizing upload\n"},
      {"the ETag of the parts", {Completed(kObjectETag)}, 0, {}, "Finalizing upload\n"},
      // s3rver names the MD5 of the bytes, which the file's MD5 checks.
      {"the MD5 of the file's bytes", {Completed(kPartETag)}, 0, {}, "Finalizing upload\n"},
      {"the MD5 of other bytes",
       {Completed(put_run::Md5Hex("other"))},
       1,
       {},
       failed + "com_err:0 - MD5 mismatch\n"},
      // The result's names under a prefix bound to S3's namespace are its
      // names; in UTF-16 it is named, not read as an ETag with NUL bytes.
      {"the ETag of the parts, names prefixed",
       {Fixed("200 OK", "<s3:CompleteMultipartUploadResult xmlns:s3=\"" + kS3Namespace +
                            "\"><s3:Key>d/a.txt</s3:Key><s3:ETag>&quot;" + kObjectETag +
                            "&quot;</s3:ETag></s3:CompleteMultipartUploadResult>")},
       0,
       {},
       "Finalizing upload\n"},
      {"UTF-16",
       {Fixed("200 OK", Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                              "<CompleteMultipartUploadResult xmlns=\"" +
                              kS3Namespace + "\"><Key>d/a.txt</Key><ETag>&quot;" + kObjectETag +
                              "&quot;</ETag></CompleteMultipartUploadResult>"))},
       1,
       {},
       failed +
           "file_err:1465 - The reply could not be read: the service sent UTF-16 text; replies "
           "are read as UTF-8.\n"},
  };
  for (const Case& c : cases) CheckMultipartPut(c, "-nomulmd5");
}

// The MD5 recalculation copies the object onto itself with a stamp: only
// when the object under the key is the one the upload made.
TEST(PutResults, Md5StampGoesOnlyOntoTheUploadedObject) {
  const std::string refused =
      "Error recalculating MD5 for file : d/a.txt\nb/d/a.txt: file_err:1359 - The object under "
      "the key is not the one expected (";
  const std::string expected =
      " instead of ETag '" + kObjectETag + "', 5 bytes): its metadata " + "was not changed.\n";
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
      // The object was just made: no advice to look for a mistyped key.
      {"none under the key",
       {Completed(kObjectETag), Fixed("404 Not Found")},
       1,
       {"HEAD " + kKey},
       "Error recalculating MD5 for file : d/a.txt\nb/d/a.txt: 404 - 404 Not Found\n"},
      // The copy carries the ACL the upload gave the object (here none): no
      // ACL is read or put around it.
      {"the uploaded object",
       {Completed(kObjectETag), Head(kBytes.size(), kObjectETag), copied},
       0,
       {"HEAD " + kKey, "PUT " + kKey},
       "Finalizing upload\n"},
      // The HEAD that checked a completion without an ETag is not sent again.
      {"an empty ETag, then the uploaded object",
       {kCompletedWithoutETagText, Head(kBytes.size(), kObjectETag), copied},
       0,
       {"HEAD " + kKey, "PUT " + kKey},
       "Finalizing upload\n"},
  };
  for (const Case& c : cases) CheckMultipartPut(c, "");
}

// A completion that names the MD5 of the file's bytes (s3rver) gave the
// object its MD5: there is no copy onto itself to make.
TEST(PutResults, CompletionNamingTheFilesMD5NeedsNoStamp) {
  const Case cases[] = {
      {"the MD5 of the file's bytes", {Completed(kPartETag)}, 0, {}, "Finalizing upload\n"},
  };
  for (const Case& c : cases) CheckMultipartPut(c, "");
}

// The stamp says that the ETag is the MD5 of the object's bytes: it stays
// only when the copy gave the object the file's MD5. A service that keeps
// the ETag of the parts (Ceph RGW) gets the stamp taken off again by a second
// copy, and the put warns; so does a copy whose ETag is another hash.
TEST(PutResults, Md5StampStaysOnlyWhenTheETagIsTheFilesMD5) {
  const auto copied = [](const std::string& etag) {
    return Fixed("200 OK",
                 "<CopyObjectResult><ETag>&quot;" + etag + "&quot;</ETag></CopyObjectResult>");
  };
  const std::vector<std::string> stamp_and_unstamp = {"HEAD " + kKey, "PUT " + kKey, "HEAD " + kKey,
                                                      "PUT " + kKey};
  const std::string other_hash = std::string(32, 'e');
  const Case cases[] = {
      {"the service keeps the ETag of parts",
       {Completed(kObjectETag), Head(kBytes.size(), kObjectETag), copied(kObjectETag),
        StampedHead(kBytes.size(), kObjectETag), copied(kObjectETag)},
       0,
       stamp_and_unstamp,
       "WARNING - The service at 127.0.0.1:"},
      {"the service keeps the ETag of parts, every name in lower case",
       {Completed(kObjectETag), loopback::LowerCaseNames(Head(kBytes.size(), kObjectETag)),
        loopback::LowerCaseNames(copied(kObjectETag)),
        loopback::LowerCaseNames(StampedHead(kBytes.size(), kObjectETag)),
        loopback::LowerCaseNames(copied(kObjectETag))},
       0,
       stamp_and_unstamp,
       "WARNING - The service at 127.0.0.1:"},
      {"another hash",
       {Completed(kObjectETag), Head(kBytes.size(), kObjectETag), copied(other_hash),
        StampedHead(kBytes.size(), other_hash), copied(other_hash)},
       0,
       stamp_and_unstamp,
       "WARNING - After its copy onto itself the ETag of b/d/a.txt is '" + other_hash +
           "', not the MD5 of the file: the object was not stamped as re-hashed.\n"},
  };
  for (const Case& c : cases) CheckMultipartPut(c, "");
}

// The second copy carries the object's metadata without the stamp; the
// warning names what the service keeps, and no further copy is made in the
// run.
TEST(PutResults, ServiceKeepingTheETagOfPartsIsCopiedOnceARun) {
  test_support::TempHome home;
  put_run::LocalFiles local({{"a.txt", kBytes}, {"b.txt", kBytes + "!"}});
  const std::string other_etag = put_run::OnePartETag(kBytes + "!");
  const loopback::Reply copied = Fixed("200 OK", "<CopyObjectResult><ETag>&quot;" + kObjectETag +
                                                     "&quot;</ETag></CopyObjectResult>");
  std::vector<loopback::Reply> script = MultipartStart();
  script.insert(script.end(), {Completed(kObjectETag), Head(kBytes.size(), kObjectETag), copied,
                               StampedHead(kBytes.size(), kObjectETag), copied});
  const std::vector<loopback::Reply> second = MultipartStart();
  script.insert(script.end(), second.begin(), second.end());
  script.push_back(Completed(other_etag));
  loopback::Server server(script, Fixed("500 Script Ended"));
  const test_support::ProgramRun run = put_run::Put(
      home, server.Endpoint(),
      {"put " + local.Path("a.txt") + " b/d/ -mul", "put " + local.Path("b.txt") + " b/d/ -mul"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::vector<loopback::Request>& requests = server.Requests();
  const std::vector<std::string> sent = Sent(server);
  ASSERT_EQ(sent.size(), 2 * kStartSent.size() + 4) << run.output;
  const loopback::Request& stamp = requests[kStartSent.size() + 1];
  const loopback::Request& unstamp = requests[kStartSent.size() + 3];
  ASSERT_EQ(stamp.method + unstamp.method, "PUTPUT");
  EXPECT_EQ(stamp.headers.count("x-amz-meta-corvants-md5recalc"), 1u);
  EXPECT_EQ(unstamp.headers.count("x-amz-meta-corvants-md5recalc"), 0u);
  EXPECT_EQ(unstamp.headers.count("x-amz-meta-kept"), 1u);
  // The second file: its start and completion, no copy.
  EXPECT_EQ(std::vector<std::string>(sent.end() - 4, sent.end()),
            (std::vector<std::string>{"GET /b/?uploads", "POST /b/d%2fb%2etxt?uploads",
                                      "PUT /b/d%2fb%2etxt?partNumber=1&uploadId=U",
                                      "POST /b/d%2fb%2etxt?uploadId=U"}));
  EXPECT_NE(run.output.find("WARNING - The service at " + server.Endpoint() +
                            " keeps the ETag of parts when an object is copied onto itself: "
                            "b/d/a.txt keeps the ETag '" +
                            kObjectETag + "' and was not stamped as re-hashed"),
            std::string::npos)
      << run.output;
}

// A copy of an identical object that does not come back as a copy result
// is no copy: the file is uploaded itself. The copy takes only the object
// listed with the file's MD5.
TEST(PutResults, DuplicateCopyIsDoneOnlyWithItsResult) {
  // A result that names no ETag is checked on the object: here another one.
  const loopback::Reply older =
      Fixed("200 OK", "", "ETag: \"o\"\r\nLast-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\n");
  const struct {
    const char* what;
    loopback::Reply copy_reply;
    bool copied;
    bool checked;  // a HEAD looked for the copy
  } cases[] = {
      {"empty reply", Fixed("200 OK"), false, false},
      {"a listing", Fixed("200 OK", "<ListBucketResult><Name>b</Name></ListBucketResult>"), false,
       false},
      {"an Error document",
       Fixed("200 OK", "<Error><Code>InternalError</Code><Message>m</Message></Error>"), false,
       false},
      {"a result without an ETag",
       Fixed("200 OK",
             "<CopyObjectResult><LastModified>2026-01-02T03:04:05.000Z</LastModified>"
             "</CopyObjectResult>"),
       false, true},
      {"the copy's result",
       Fixed("200 OK",
             "<CopyObjectResult><ETag>&quot;" + kPartETag + "&quot;</ETag></CopyObjectResult>"),
       true, false},
      // The object listed with the file's MD5 was replaced since: the copy,
      // conditioned on that MD5, is refused.
      {"refused for its condition",
       Fixed("412 Precondition Failed",
             "<Error><Code>PreconditionFailed</Code><Message>m</Message></Error>"),
       false, false},
  };
  for (const auto& c : cases) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", kBytes}, {"b.txt", kBytes}});
    std::vector<loopback::Reply> replies = {put_run::EchoETag(), c.copy_reply};
    if (c.checked) replies.push_back(older);
    replies.push_back(put_run::EchoETag());
    loopback::Server server(replies, Fixed("500 Script Ended"));
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.folder.Path() + "/ b/d/ -t:1");
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.output;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), replies.size() - (c.copied ? 1 : 0)) << c.what << "\n" << run.output;
    EXPECT_EQ(requests[0].target, "/b/d%2fa%2etxt");
    EXPECT_EQ(requests[1].target, "/b/d%2fb%2etxt");
    EXPECT_EQ(requests[1].headers.at("x-amz-copy-source"), "/b/d/a%2etxt");
    EXPECT_EQ(requests[1].headers.at("x-amz-copy-source-if-match"), "\"" + kPartETag + "\"");
    if (c.checked) {
      EXPECT_EQ(requests[2].method, "HEAD");
    }
    if (!c.copied) {
      EXPECT_EQ(requests.back().target, "/b/d%2fb%2etxt");
      EXPECT_EQ(requests.back().headers.count("x-amz-copy-source"), 0u);
      EXPECT_EQ(requests.back().body, kBytes);
    }
    const bool noted = run.output.find("instead a copy was made of the identical file 'd/a.txt'") !=
                       std::string::npos;
    EXPECT_EQ(noted, c.copied) << c.what << "\n" << run.output;
  }
}

namespace {

// The service's side of the two copies: the stamp the first one sent is what
// the object carries until a copy without it is made.
struct StampedObject {
  std::shared_ptr<std::string> stamp = std::make_shared<std::string>();

  // The copy that puts the stamp on: its value is kept.
  loopback::Reply StampingCopy(const std::string& etag) const {
    const auto kept = stamp;
    return [kept, etag](const loopback::Request& request) {
      *kept = request.headers.at("x-amz-meta-corvants-md5recalc");
      return Fixed("200 OK", "<CopyObjectResult><ETag>&quot;" + etag +
                                 "&quot;</ETag></CopyObjectResult>")(request);
    };
  }
  // The object's HEAD, with the stamp or after a copy without it.
  loopback::Reply Head(const std::string& etag, bool stamped) const {
    const auto kept = stamp;
    return [kept, etag, stamped](const loopback::Request&) {
      return "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\nETag: \"" + etag +
             "\"\r\n" + (stamped ? "x-amz-meta-corvants-md5recalc: " + *kept + "\r\n" : "") +
             "\r\n";
    };
  }
};

}  // namespace

// When the copy that takes the stamp off again fails, what the object
// carries is read back: where that shows the object the upload made, whole,
// the file counts as uploaded, and a stamp still on it is named as untrue
// with the line that takes it off, and the request that failed; a copy whose
// reply was lost may have been made.
TEST(PutResults, FailedStampRemovalSaysWhatTheObjectCarries) {
  const loopback::Reply failed = Fixed(
      "500 Internal Server Error", "<Error><Code>InternalError</Code><Message>m</Message></Error>");
  const loopback::Reply copied = Fixed("200 OK", "<CopyObjectResult><ETag>&quot;" + kObjectETag +
                                                     "&quot;</ETag></CopyObjectResult>");
  const std::string remove =
      "Remove it with: setmeta b/d/a.txt -meta:x-amz-meta-corvants-md5recalc\n";
  const std::string meaning =
      "x-amz-meta-corvants-md5recalc, which says that its ETag is the MD5 of its bytes: its ETag "
      "'" +
      kObjectETag + "' is not.";
  const std::string still = "WARNING - b/d/a.txt is stored whole, but it still carries " + meaning;
  const std::string keeps = "WARNING - The service at 127.0.0.1:";
  const std::string keeps_tail =
      " keeps the ETag of parts when an object is copied onto itself: "
      "b/d/a.txt keeps the ETag '" +
      kObjectETag +
      "', and no further object uploaded in parts is copied onto "
      "itself on this service in this run.\n";
  const std::string cut = "com_err:52 - Empty reply from server";
  const std::vector<std::string> stamping = {"HEAD " + kKey, "PUT " + kKey};
  const struct {
    const char* what;
    std::string retries;
    // From the HEAD before the copy without the stamp on.
    std::function<std::vector<loopback::Reply>(const StampedObject&)> replies;
    std::vector<std::string> after;  // sent from that HEAD on
    std::vector<std::string> warnings;
  } cases[] = {
      {"500 on the copy and its retries",
       "-retry:2 -retrywait:0",
       [&](const StampedObject& object) {
         return std::vector<loopback::Reply>{object.Head(kObjectETag, true), failed, failed, failed,
                                             object.Head(kObjectETag, true)};
       },
       {"HEAD " + kKey, "PUT " + kKey, "PUT " + kKey, "PUT " + kKey, "HEAD " + kKey},
       {still + " The copy onto itself that was to take it off failed (500 - InternalError - m). " +
            remove,
        keeps}},
      {"the HEAD before the copy refused",
       "-retry:0",
       [&](const StampedObject& object) {
         return std::vector<loopback::Reply>{failed, object.Head(kObjectETag, true)};
       },
       {"HEAD " + kKey, "HEAD " + kKey},
       {still +
            " The HEAD request that reads it before the copy onto itself failed (500 - 500 "
            "Internal Server Error). " +
            remove,
        keeps}},
      {"the copy's reply cut, the copy made",
       "-retry:0",
       [&](const StampedObject& object) {
         return std::vector<loopback::Reply>{object.Head(kObjectETag, true), Cut(copied, 0),
                                             object.Head(kObjectETag, false)};
       },
       {"HEAD " + kKey, "PUT " + kKey, "HEAD " + kKey},
       {keeps}},
      {"the copy's reply cut, no copy made",
       "-retry:0",
       [&](const StampedObject& object) {
         return std::vector<loopback::Reply>{object.Head(kObjectETag, true), Cut(copied, 0),
                                             object.Head(kObjectETag, true)};
       },
       {"HEAD " + kKey, "PUT " + kKey, "HEAD " + kKey},
       {still + " The copy onto itself that was to take it off failed (" + cut + "). " + remove,
        keeps}},
      // The stamp read back under a name in another letter case.
      {"the copy's reply cut, no copy made, the read-back's names in upper case",
       "-retry:0",
       [&](const StampedObject& object) {
         return std::vector<loopback::Reply>{
             object.Head(kObjectETag, true), Cut(copied, 0),
             loopback::UpperCaseNames(object.Head(kObjectETag, true))};
       },
       {"HEAD " + kKey, "PUT " + kKey, "HEAD " + kKey},
       {still + " The copy onto itself that was to take it off failed (" + cut + "). " + remove,
        keeps}},
  };
  for (const auto& c : cases) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", kBytes}});
    StampedObject object;
    std::vector<loopback::Reply> script = MultipartStart();
    script.insert(script.end(), {Completed(kObjectETag), Head(kBytes.size(), kObjectETag),
                                 object.StampingCopy(kObjectETag)});
    const std::vector<loopback::Reply> rest = c.replies(object);
    script.insert(script.end(), rest.begin(), rest.end());
    loopback::Server server(script, Fixed("500 Script Ended"));
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ -mul", c.retries);
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.output;
    const std::vector<std::string> sent = Sent(server);
    std::vector<std::string> expected = kStartSent;
    expected.insert(expected.end(), stamping.begin(), stamping.end());
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(sent, expected) << c.what << "\n" << run.output;
    for (const std::string& warning : c.warnings) {
      EXPECT_NE(run.output.find(warning), std::string::npos) << c.what << "\n" << run.output;
    }
    EXPECT_NE(run.output.find(keeps_tail), std::string::npos) << c.what << "\n" << run.output;
    EXPECT_NE(run.output.find("Warnings (" + std::to_string(c.warnings.size()) + "):"),
              std::string::npos)
        << c.what << "\n"
        << run.output;
    EXPECT_EQ(run.output.find("Error recalculating MD5"), std::string::npos) << c.what;
    EXPECT_EQ(run.output.find("Errors ("), std::string::npos) << c.what << "\n" << run.output;
  }
}

// A read-back that fails after the copy that takes the stamp off failed
// tells nothing of the key: the file's error, which says that the stamp may
// still be on the object, with the line that takes it off.
TEST(PutResults, StampRemovalNotReadBackIsTheFilesError) {
  test_support::TempHome home;
  put_run::LocalFiles local({{"a.txt", kBytes}});
  const loopback::Reply failed = Fixed(
      "500 Internal Server Error", "<Error><Code>InternalError</Code><Message>m</Message></Error>");
  StampedObject object;
  std::vector<loopback::Reply> script = MultipartStart();
  script.insert(script.end(),
                {Completed(kObjectETag), Head(kBytes.size(), kObjectETag),
                 object.StampingCopy(kObjectETag), object.Head(kObjectETag, true), failed, failed});
  loopback::Server server(script, Fixed("500 Script Ended"));
  const test_support::ProgramRun run =
      put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ -mul -move");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  std::vector<std::string> expected = kStartSent;
  expected.insert(expected.end(),
                  {"HEAD " + kKey, "PUT " + kKey, "HEAD " + kKey, "PUT " + kKey, "HEAD " + kKey});
  EXPECT_EQ(Sent(server), expected) << run.output;
  EXPECT_NE(run.output.find(
                "Error recalculating MD5 for file : d/a.txt\nb/d/a.txt: 500 - InternalError - m - "
                "The copy of b/d/a.txt onto itself that was to take off "
                "x-amz-meta-corvants-md5recalc failed, and b/d/a.txt could not be read after it "
                "(500 - 500 Internal Server Error): whether it still holds the uploaded file is "
                "not known. b/d/a.txt may carry x-amz-meta-corvants-md5recalc, which says that its "
                "ETag is the MD5 of its bytes: if its ETag is not, remove it with: setmeta "
                "b/d/a.txt -meta:x-amz-meta-corvants-md5recalc\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("stored whole"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(local.Path("a.txt")));
}

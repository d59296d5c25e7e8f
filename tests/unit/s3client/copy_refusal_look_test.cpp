#include <gtest/gtest.h>

#include <atomic>

#include "keep_alive_http_server.hpp"
#include "loopback_client.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/s3client/replaced_source_replies.hpp"

// A 412 to setmeta's copy is another writer's doing only when a look at the
// object shows it. The sender retries a copy whose reply was lost or that
// failed on the service's side (500); where the first send was carried out
// and changed the ETag (an ETag of parts becomes the MD5 of the bytes on
// AWS; SSE-KMS gives every copy an ETag of its own), the retry's condition
// fails on the copy itself: an object showing the metadata the copy sent is
// that copy, and the kept ACL goes back on it, but only with an ETag a copy
// can show: a copy keeps a plain MD5, so that a 412 over one was never the
// copy's own change, and shows the ETag of parts read or one without a part
// count, never another ETag of parts. An object still showing the ETag read was refused for
// another cause, and nothing more is sent; a look that fails says that the
// object could not be read, and what an earlier send may have made. An ETag
// read that is no digest of the bytes (SSE-KMS, a weak ETag) tells nothing of
// a copy's: a weak one is not sent as the condition either.

namespace {

using acl_put_back::kKept;
using loopback::Fixed;
using replaced_source::CopiedAs;
using replaced_source::kOtherMd5;
using replaced_source::kPreconditionFailed;
using replaced_source::kReadMd5;

const std::string kPartsETag = "0123456789abcdef0123456789abcdef-2";
// Another writer's object uploaded in parts.
const std::string kOtherPartsETag = "fedcba9876543210fedcba9876543210-2";
const std::string kKms = "x-amz-server-side-encryption: aws:kms\r\n";

// An object's HEAD: its ETag as the reply writes it, and further headers.
loopback::Reply HeadOf(const std::string& etag, const std::string& headers) {
  return [=](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\nETag: " + etag + "\r\n" +
           headers + "\r\n";
  };
}

loopback::Reply Quoted(const std::string& etag, const std::string& headers) {
  return HeadOf("\"" + etag + "\"", headers);
}

const loopback::Reply kRefused =
    Fixed("412 Precondition Failed",
          "<Error><Code>PreconditionFailed</Code><Message>At least one of the pre-conditions you "
          "specified did not hold</Message></Error>");
const loopback::Reply kLost = loopback::Cut(CopiedAs(kReadMd5), 0);
const loopback::Reply kFailed = Fixed("500 Internal Server Error");
const std::string kDenied =
    "Access denied or the credentials are wrong: set / load the correct Access Key ID and Secret "
    "Access Key using commands 'saveauth' or 'loadauth'";

using CopyRefusalLook = LoopbackClient;

}  // namespace

TEST_F(CopyRefusalLook, ARefusedCopyIsJudgedByTheObject) {
  const std::string unchanged =
      "bkt/k still holds the object read (its ETag is still '" + kReadMd5 +
      "'), yet the service refused the copy onto itself for its condition on that ETag: the "
      "object meets it, so the refusal has another cause than a change of the object. It was "
      "not copied.";
  const auto changed = [](const std::string& etag) {
    return "bkt/k holds another writer's object now, not the object read: its ETag is no longer '" +
           etag +
           "', and the service refused the copy onto itself for that. It was not copied, and it "
           "was not given the ACL the object read had. That ACL: " +
           kKept;
  };
  const auto unread = [](const std::string& etag, const std::string& look) {
    return "bkt/k could not be read after the service refused the copy onto itself for its "
           "condition on the ETag '" +
           etag + "' (" + look +
           "): whether it still holds the object read is not known, and nothing more was done. ";
  };
  const std::string maybe_made =
      "An earlier send of the copy onto itself, whose outcome was not told, may have made it. If "
      "the copy was made, bkt/k holds its owner's grants only: its ACL cannot be sent with the "
      "copy (the grantee 'r,s' cannot be written in a grant header), and it was not put back, as "
      "the copy failed. The ACL it had: " +
      kKept;
  const std::vector<std::string> put_back = {"GET /", "PUT /bkt/k?acl"};
  const struct {
    const char* what;
    loopback::Reply head;  // what setmeta reads
    std::vector<loopback::Reply> from_copy;
    std::string condition;                  // the copy's x-amz-copy-source-if-match ("" none)
    std::vector<std::string> after_copies;  // what is sent after the copies
    std::string error;                      // "" for a success
    bool other_object = false;
  } rows[] = {
      {"uploaded in parts, the copy's reply lost, its retry refused: the copy was made",
       Quoted(kPartsETag, "x-amz-meta-a: 1\r\n"),
       {kLost, kRefused, Quoted(kReadMd5, "x-amz-meta-a: 2\r\n"), acl_put_back::BucketList(),
        Fixed("200 OK")},
       "\"" + kPartsETag + "\"",
       {"HEAD /bkt/k", "GET /", "PUT /bkt/k?acl"},
       ""},
      {"SSE-KMS, the copy failing on the service's side, its retry refused: the copy was made",
       Quoted(kReadMd5, kKms + "x-amz-meta-a: 1\r\n"),
       {kFailed, kRefused, Quoted(kOtherMd5, kKms + "x-amz-meta-a: 2\r\n"),
        acl_put_back::BucketList(), Fixed("200 OK")},
       "\"" + kReadMd5 + "\"",
       {"HEAD /bkt/k", "GET /", "PUT /bkt/k?acl"},
       ""},
      {"a retry refused, another object under the key",
       Quoted(kPartsETag, "x-amz-meta-a: 1\r\n"),
       {kLost, kRefused, Quoted(kOtherMd5, "x-amz-meta-a: 1\r\n")},
       "\"" + kPartsETag + "\"",
       {"HEAD /bkt/k"},
       kPreconditionFailed + changed(kPartsETag),
       true},
      // A copy shows the ETag of parts read or one without a part count.
      {"uploaded in parts, the copy failing on the service's side, its retry refused, another "
       "ETag of parts showing the metadata sent",
       Quoted(kPartsETag, "x-amz-meta-a: 1\r\n"),
       {kFailed, kRefused, Quoted(kOtherPartsETag, "x-amz-meta-a: 2\r\n")},
       "\"" + kPartsETag + "\"",
       {"HEAD /bkt/k"},
       kPreconditionFailed + changed(kPartsETag),
       true},
      {"uploaded in parts, the copy failing on the service's side, its retry refused, the ETag "
       "of parts read showing the metadata read",
       Quoted(kPartsETag, "x-amz-meta-a: 1\r\n"),
       {kFailed, kRefused, Quoted(kPartsETag, "x-amz-meta-a: 1\r\n")},
       "\"" + kPartsETag + "\"",
       {"HEAD /bkt/k"},
       kPreconditionFailed + "bkt/k still holds the object read (its ETag is still '" + kPartsETag +
           "'), yet the service refused the copy onto itself for its condition on that ETag: the "
           "object meets it, so the refusal has another cause than a change of the object. It "
           "was not copied."},
      {"uploaded in parts, the copy failing on the service's side, its retry refused, a plain "
       "MD5 showing the metadata sent: the copy was made",
       Quoted(kPartsETag, "x-amz-meta-a: 1\r\n"),
       {kFailed, kRefused, Quoted(kOtherMd5, "x-amz-meta-a: 2\r\n"), acl_put_back::BucketList(),
        Fixed("200 OK")},
       "\"" + kPartsETag + "\"",
       {"HEAD /bkt/k", "GET /", "PUT /bkt/k?acl"},
       ""},
      {"an SSE-KMS object uploaded in parts, the copy failing on the service's side, its retry "
       "refused, another ETag of parts showing the metadata sent: the copy was made",
       Quoted(kPartsETag, kKms + "x-amz-meta-a: 1\r\n"),
       {kFailed, kRefused, Quoted(kOtherPartsETag, kKms + "x-amz-meta-a: 2\r\n"),
        acl_put_back::BucketList(), Fixed("200 OK")},
       "\"" + kPartsETag + "\"",
       {"HEAD /bkt/k", "GET /", "PUT /bkt/k?acl"},
       ""},
      {"a plain MD5, the copy failing on the service's side, its retry refused, another object "
       "showing the metadata sent",
       Quoted(kReadMd5, "x-amz-meta-a: 1\r\n"),
       {kFailed, kRefused, Quoted(kOtherMd5, "x-amz-meta-a: 2\r\n")},
       "\"" + kReadMd5 + "\"",
       {"HEAD /bkt/k"},
       kPreconditionFailed + changed(kReadMd5),
       true},
      {"a plain MD5, the copy's reply lost, its retry refused, the object showing the metadata "
       "sent",
       Quoted(kReadMd5, "x-amz-meta-a: 1\r\n"),
       {kLost, kRefused, Quoted(kReadMd5, "x-amz-meta-a: 2\r\n")},
       "\"" + kReadMd5 + "\"",
       {"HEAD /bkt/k"},
       kPreconditionFailed + "bkt/k still holds the object read (its ETag is still '" + kReadMd5 +
           "'), yet the service refused the copy onto itself for its condition on that ETag: the "
           "object meets it, so the refusal has another cause than a change of the object. " +
           maybe_made},
      {"refused, the look refused",
       Quoted(kReadMd5, "x-amz-meta-a: 1\r\n"),
       {kRefused, Fixed("403 Forbidden")},
       "\"" + kReadMd5 + "\"",
       {"HEAD /bkt/k"},
       kPreconditionFailed + unread(kReadMd5, "403 - 403 Forbidden - " + kDenied) +
           "It was not copied. The ACL the object read had: " + kKept},
      {"the copy's reply lost, its retry refused, the look cut",
       Quoted(kPartsETag, "x-amz-meta-a: 1\r\n"),
       {kLost, kRefused, loopback::Cut(Quoted(kReadMd5, "x-amz-meta-a: 2\r\n"), 20), kFailed},
       "\"" + kPartsETag + "\"",
       {"HEAD /bkt/k", "HEAD /bkt/k"},
       kPreconditionFailed + unread(kPartsETag, "500 - 500 Internal Server Error") + maybe_made},
      {"refused, the object unchanged (its ETag in capitals, unquoted)",
       Quoted(kReadMd5, "x-amz-meta-a: 1\r\n"),
       {kRefused, HeadOf("5D41402ABC4B2A76B9719D911017C592", "x-amz-meta-a: 1\r\n")},
       "\"" + kReadMd5 + "\"",
       {"HEAD /bkt/k"},
       kPreconditionFailed + unchanged},
      {"a weak ETag read: no condition, nothing compared",
       HeadOf("W/\"" + kReadMd5 + "\"", "x-amz-meta-a: 1\r\n"),
       {CopiedAs(kOtherMd5), acl_put_back::BucketList(), Fixed("200 OK")},
       "",
       put_back,
       ""},
      {"read SSE-KMS, the copy's reply naming none",
       Quoted(kReadMd5, kKms + "x-amz-meta-a: 1\r\n"),
       {CopiedAs(kOtherMd5), acl_put_back::BucketList(), Fixed("200 OK")},
       "\"" + kReadMd5 + "\"",
       put_back,
       ""},
  };
  for (const auto& row : rows) {
    std::vector<loopback::Reply> replies = {row.head, Fixed("200 OK", kKept)};
    replies.insert(replies.end(), row.from_copy.begin(), row.from_copy.end());
    loopback::Server server(replies, Fixed("500 Script Ended"));
    Use(server);
    client.SetAuth("AKID", "SECRET", "");
    client.SetRetry(1, 0, nullptr);
    AWS_RESULT_DATA result;
    client.SetObjectMetadata("bkt", "k", {"x-amz-meta-a:2"}, false, true, result);
    const auto requests = server.Requests();
    std::vector<std::string> sent;
    std::size_t copies = 0;
    for (const loopback::Request& request : requests) {
      if (request.headers.count("x-amz-copy-source") != 0) {
        ++copies;
        const auto condition = request.headers.find("x-amz-copy-source-if-match");
        EXPECT_EQ(condition == request.headers.end() ? "" : condition->second, row.condition)
            << row.what;
        continue;
      }
      if (copies > 0) sent.push_back(request.method + " " + request.target);
    }
    EXPECT_EQ(sent, row.after_copies) << row.what;
    EXPECT_EQ(result.RequestFailure() ? result.GetErrorText() : "", row.error) << row.what;
    EXPECT_EQ(result.other_object, row.other_object) << row.what;
  }
}

// The transport sends a copy again by itself when the kept connection it
// went on closes before a reply (the server had read it, and carried it
// out): the 412 of the second send is that copy's own change, which the
// object shows.
TEST(CopyRefusalLookResent, ACopySentAgainByTheTransportIsJudgedByTheObject) {
  std::atomic<int> answered{0};
  loopback::KeepAliveServer server([&answered](const loopback::Request&) -> std::string {
    switch (answered++) {
      case 0:  // setmeta's HEAD, on a connection kept open
        return "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nETag: \"" + kPartsETag +
               "\"\r\nx-amz-meta-a: 1\r\n\r\n";
      case 1:  // the copy, carried out; the connection closes before its reply
        return std::string();
      case 2:
        return kRefused(loopback::Request());
      case 3:
        return Quoted(kReadMd5, "x-amz-meta-a: 2\r\n")(loopback::Request());
      default:
        return Fixed("500 Script Ended")(loopback::Request());
    }
  });
  AWS client("AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "test");
  PointAtLoopback(client, server.Endpoint());
  client.SetRetry(0, 0, nullptr);
  AWS_RESULT_DATA result;
  const AWS_S3_Object copy =
      client.SetObjectMetadata("bkt", "k", {"x-amz-meta-a:2"}, false, false, result);
  EXPECT_FALSE(result.RequestFailure()) << result.GetErrorText();
  EXPECT_EQ(copy.ETag, kReadMd5);
  std::vector<std::string> sent;
  for (const loopback::Request& request : server.Received()) {
    sent.push_back(request.method + " " + request.target);
  }
  EXPECT_EQ(sent,
            (std::vector<std::string>{"HEAD /bkt/k", "PUT /bkt/k", "PUT /bkt/k", "HEAD /bkt/k"}));
}

#include <gtest/gtest.h>

#include <boost/algorithm/string/case_conv.hpp>
#include <set>

#include "loopback_client.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/s3client/replaced_source_replies.hpp"

namespace {

using loopback::Fixed;

// RGW's HEAD of an object with Content-Type and x-amz-meta-a:1 on a
// versioned bucket, reply-only headers included.
const std::string kCurrent =
    "ETag: \"abc\"\r\nLast-Modified: Tue, 02 Jan 2026 03:04:05 GMT\r\n"
    "Content-Type: text/plain\r\nx-amz-meta-a: 1\r\nx-amz-version-id: v7\r\n"
    "x-rgw-object-type: Normal\r\nKeep-Alive: timeout=5\r\nx-amz-request-id: r\r\n";

loopback::Reply Head(const std::string& headers) {
  return [=](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n" + headers + "\r\n";
  };
}

// A copy's result, which names the new object's ETag.
const loopback::Reply kCopied =
    Fixed("200 OK", "<CopyObjectResult><ETag>&quot;n&quot;</ETag></CopyObjectResult>");

using ObjectMetadata = LoopbackClient;

}  // namespace

TEST_F(ObjectMetadata, MatchingTable) {
  const struct {
    MetadataList wanted;
    bool replace;
    bool copied;
    std::vector<std::string> sent;  // the copy's x-amz-meta-* and content-type headers
  } cases[] = {
      {{"x-amz-meta-a:1"}, false, false, {}},
      {{"X-Amz-Meta-A:1"}, false, false, {}},
      {{"x-amz-meta-a:2"}, false, true, {"content-type: text/plain", "x-amz-meta-a: 2"}},
      {{"x-amz-meta-z:"}, false, false, {}},
      {{"x-amz-meta-a:"}, false, true, {"content-type: text/plain"}},
      {{"x-amz-meta-b:5"},
       false,
       true,
       {"content-type: text/plain", "x-amz-meta-a: 1", "x-amz-meta-b: 5"}},
      // Two headers held against one wanted: a replace copies with that one only.
      {{"x-amz-meta-a:1"}, true, true, {"x-amz-meta-a: 1"}},
      {{"x-amz-meta-a:1", "Content-Type:text/plain"}, true, false, {}},
      // A storage class is always rewritten.
      {{"x-amz-meta-a:1", "x-amz-storage-class:STANDARD"},
       false,
       true,
       {"content-type: text/plain", "x-amz-meta-a: 1"}},
  };
  for (const auto& c : cases) {
    loopback::Server server({Head(kCurrent), kCopied});
    Use(server);
    UseV4();
    AWS_RESULT_DATA result;
    client.SetObjectMetadata("bkt", "k", c.wanted, c.replace, false, result);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), c.copied ? 2u : 1u) << c.wanted.front();
    EXPECT_FALSE(result.RequestFailure());
    if (!c.copied) {
      EXPECT_EQ(result.extra_info, "Existing object metadata already matching.");
      EXPECT_EQ(result.status_code, 0);
      continue;
    }
    const loopback::Request& copy = requests[1];
    EXPECT_EQ(copy.headers.at("x-amz-metadata-directive"), "REPLACE");
    EXPECT_EQ(copy.headers.at("x-amz-copy-source"), "/bkt/k");
    std::vector<std::string> sent;
    for (const auto& [name, value] : copy.headers) {
      if (name.rfind("x-amz-meta-", 0) == 0 || name == "content-type") {
        sent.push_back(name + ": " + value);
      }
      // What only describes the reply is never sent back.
      EXPECT_NE(name, "x-amz-version-id");
      EXPECT_NE(name, "x-rgw-object-type");
      EXPECT_NE(name, "keep-alive");
      EXPECT_NE(name, "etag");
    }
    EXPECT_EQ(sent, c.sent) << c.wanted.front();
  }
}

// A front end may write a HEAD reply's names in lower case (Envoy) or in any
// other case. The copy sends the object's own headers back once each, as
// they were signed, and none that describes the reply: its Date beside the
// request's own, its length or ETag would make the service read another
// request than the one signed.
TEST_F(ObjectMetadata, TheCopySendsBackNoReplyHeaderInAnyLetterCase) {
  const std::string rgw_head = kCurrent +
                               "Date: Tue, 02 Jan 2026 03:04:06 GMT\r\nServer: Ceph\r\n"
                               "Accept-Ranges: bytes\r\nx-amz-id-2: i\r\n";
  const struct {
    loopback::Reply (*spelled)(loopback::Reply);
    bool v4;
    std::vector<std::string> sent;  // the copy's x-amz-meta-* and content-type headers
  } rows[] = {
      {loopback::LowerCaseNames,
       true,
       {"content-type: text/plain", "x-amz-meta-a: 1", "x-amz-meta-b: 5"}},
      {loopback::LowerCaseNames,
       false,
       {"content-type: text/plain", "x-amz-meta-a: 1", "x-amz-meta-b: 5"}},
      {loopback::UpperCaseNames,
       true,
       {"CONTENT-TYPE: text/plain", "X-AMZ-META-A: 1", "x-amz-meta-b: 5"}},
  };
  // A copy that declared the object's length would send no body, and the
  // server would wait for one: the time-out ends such a wait.
  client.SetTimeoutMs(10000);
  for (const auto& row : rows) {
    loopback::Server server({row.spelled(Head(rgw_head)), kCopied});
    Use(server);
    if (row.v4) UseV4();
    AWS_RESULT_DATA result;
    client.SetObjectMetadata("bkt", "k", {"x-amz-meta-b:5"}, false, false, result);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
    std::set<std::string> names;
    std::vector<std::string> sent;
    for (const std::string& line : requests[1].header_lines) {
      const std::string name = line.substr(0, line.find(':'));
      const std::string lower = boost::algorithm::to_lower_copy(name);
      EXPECT_TRUE(names.insert(lower).second) << "sent twice: " << name;
      if (lower.rfind("x-amz-meta-", 0) == 0 || lower == "content-type") sent.push_back(line);
      for (const char* reply_only :
           {"etag", "last-modified", "server", "accept-ranges", "x-amz-request-id", "x-amz-id-2",
            "x-amz-version-id", "x-rgw-object-type", "keep-alive"}) {
        EXPECT_NE(lower, reply_only);
      }
    }
    EXPECT_EQ(sent, row.sent);
    EXPECT_EQ(requests[1].headers.at("content-length"), "0");
    EXPECT_NE(requests[1].headers.at("date"), "Tue, 02 Jan 2026 03:04:06 GMT");
  }
}

// An empty value the object holds is its metadata: the copy keeps it. Only
// a typed entry's empty value removes a name.
TEST_F(ObjectMetadata, AnEmptyValueTheObjectHoldsStays) {
  const struct {
    MetadataList wanted;
    std::vector<std::string> sent;  // the copy's x-amz-meta-* headers
  } cases[] = {
      {{"x-amz-meta-b:5"}, {"x-amz-meta-a: 1", "x-amz-meta-b: 5", "x-amz-meta-e: "}},
      {{"x-amz-meta-e:"}, {"x-amz-meta-a: 1"}},
      {{"X-Amz-Meta-E:now"}, {"x-amz-meta-a: 1", "x-amz-meta-e: now"}},
  };
  for (const auto& c : cases) {
    loopback::Server server({Head(kCurrent + "x-amz-meta-e:\r\n"), kCopied});
    Use(server);
    AWS_RESULT_DATA result;
    client.SetObjectMetadata("bkt", "k", c.wanted, false, false, result);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u) << c.wanted.front();
    std::vector<std::string> sent;
    for (const auto& [name, value] : requests[1].headers) {
      if (name.rfind("x-amz-meta-", 0) == 0) sent.push_back(name + ": " + value);
    }
    EXPECT_EQ(sent, c.sent) << c.wanted.front();
  }
}

TEST_F(ObjectMetadata, FailedHeadSendsNoCopy) {
  loopback::Server server({Fixed("404 Not Found")});
  Use(server);
  AWS_RESULT_DATA result;
  const AWS_S3_Object copy =
      client.SetObjectMetadata("bkt", "k", {"x-amz-meta-a:1"}, false, true, result);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(result.status_code, 404);
  EXPECT_TRUE(copy.Key.empty());
}

TEST_F(ObjectMetadata, KeepAclReadsAndRewritesTheList) {
  const std::string policy = "<AccessControlPolicy/>";
  loopback::Server server({Head(kCurrent), Fixed("200 OK", policy), kCopied,
                           acl_put_back::BucketList(), Fixed("200 OK")});
  Use(server);
  AWS_RESULT_DATA result;
  client.SetObjectMetadata("bkt", "k", {"x-amz-meta-a:2"}, false, true, result);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[1].target, "/bkt/k?acl");
  EXPECT_EQ(requests[3].method + " " + requests[3].target, "GET /");
  EXPECT_EQ(requests[4].method, "PUT");
  EXPECT_EQ(requests[4].target, "/bkt/k?acl");
  EXPECT_EQ(requests[4].body,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AccessControlPolicy "
            "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Owner><ID>w</ID><DisplayName>W"
            "</DisplayName></Owner></AccessControlPolicy>");
}

// The object copied onto itself is the requester's: its ACL goes back under
// that owner (as the bucket list names it) with every grant it had, as read
// when it names that owner already or the requester is not known. No owner
// is read from the object, which another writer may have replaced. A
// put-back refused does not say that the key holds what was copied. A
// put-back whose reply was lost is settled by the ACL read back; when that
// read fails too, the error says that it is not known whether the ACL is
// on, and names the ACL.
TEST_F(ObjectMetadata, AKeptAclGoesBackUnderTheRequester) {
  using acl_put_back::kKept;
  using acl_put_back::kKeptOwn;
  using acl_put_back::kKeptUnderWriter;
  const std::string refusal =
      "its ACL cannot be sent with the copy (the grantee 'r,s' cannot be written in a grant "
      "header), and ";
  const std::string had = ". The ACL it had: " + kKept;
  const std::string owner_only = "bkt/k was copied onto itself and holds its owner's grants only";
  const loopback::Reply lost = loopback::Cut(Fixed("200 OK"), 0);
  const loopback::Reply list = acl_put_back::BucketList();
  const struct {
    const char* what;
    std::string kept;
    std::vector<loopback::Reply> after;  // the replies after the copy's
    std::string put;                     // the document put back
    std::size_t sent;
    std::string extra_info;  // "" for a success
  } rows[] = {
      {"another account's object", kKept, {list, Fixed("200 OK")}, kKeptUnderWriter, 5, ""},
      {"the writer's own object", kKeptOwn, {list, Fixed("200 OK")}, kKeptOwn, 5, ""},
      {"the bucket list refused",
       kKept,
       {acl_put_back::BucketListRefused(), Fixed("200 OK")},
       kKept,
       5,
       ""},
      {"the bucket list's outcome not told",
       kKept,
       {Fixed("500 Internal Server Error"), Fixed("200 OK")},
       kKept,
       5,
       ""},
      {"the bucket list names no owner",
       kKept,
       {Fixed("200 OK", "<ListAllMyBucketsResult><Buckets/></ListAllMyBucketsResult>"),
        Fixed("200 OK")},
       kKept,
       5,
       ""},
      {"refused",
       kKept,
       {list, acl_put_back::PutBackRefused()},
       kKeptUnderWriter,
       5,
       owner_only + ", or another writer's object that has replaced it since: " + refusal +
           "putting it back afterwards was refused" + had},
      {"failed",
       kKept,
       {list, Fixed("400 Bad Request")},
       kKeptUnderWriter,
       5,
       owner_only + ": " + refusal + "putting it back afterwards failed" + had},
      {"reply lost, read back on",
       kKept,
       {list, lost, acl_put_back::KeptOnObject()},
       kKeptUnderWriter,
       6,
       ""},
      {"reply lost, read back without it",
       kKept,
       {list, lost, acl_put_back::WriterOnly()},
       kKeptUnderWriter,
       6,
       owner_only + ": " + refusal + "putting it back afterwards failed" + had},
      {"reply lost, not read back",
       kKept,
       {list, lost, Fixed("500 Internal Server Error")},
       kKeptUnderWriter,
       6,
       "bkt/k was copied onto itself: " + refusal +
           "whether putting it back afterwards was carried out is not known (no reply told how "
           "it ended, and the ACL could not be read back)" +
           had},
  };
  for (const auto& row : rows) {
    std::vector<loopback::Reply> replies = {Head(kCurrent), Fixed("200 OK", row.kept), kCopied};
    replies.insert(replies.end(), row.after.begin(), row.after.end());
    loopback::Server server(replies, Fixed("500 Script Ended"));
    Use(server);
    // A new account for each row: the requester is learned again.
    client.SetAuth("AKID", "SECRET", "");
    AWS_RESULT_DATA result;
    const AWS_S3_Object copy =
        client.SetObjectMetadata("bkt", "k", {"x-amz-meta-a:2"}, false, true, result);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), row.sent) << row.what;
    EXPECT_EQ(requests[3].method + " " + requests[3].target, "GET /") << row.what;
    EXPECT_EQ(requests[4].method + " " + requests[4].target, "PUT /bkt/k?acl") << row.what;
    EXPECT_EQ(requests[4].body, row.put) << row.what;
    EXPECT_EQ(result.RequestFailure(), !row.extra_info.empty()) << row.what;
    EXPECT_EQ(result.extra_info, row.extra_info) << row.what;
    EXPECT_EQ(copy.Key, "k") << row.what;  // made: a failure is the ACL's only
  }
}

// A put-back that finds no object says that none is under the key now,
// with no advice to look for a mistyped one; one refused when the ACL went
// under its former owner, as the bucket list could not be read, says so,
// with no advice on the credentials.
TEST_F(ObjectMetadata, APutBackLineSaysWhatHappened) {
  const std::string refusal =
      "its ACL cannot be sent with the copy (the grantee 'r,s' cannot be written in a grant "
      "header)";
  const std::string had = ". The ACL it had: " + acl_put_back::kKept;
  const struct {
    const char* what;
    loopback::Reply list;
    loopback::Reply put_back;
    std::string line;
  } rows[] = {
      {"no object under the key", acl_put_back::BucketList(),
       Fixed("404 Not Found", "<Error><Code>NoSuchKey</Code><Message>m</Message></Error>"),
       "404 - NoSuchKey - m - No object is under bkt/k now: it was deleted since it was copied "
       "onto itself, and its ACL, which cannot be sent with the copy (the grantee 'r,s' cannot "
       "be written in a grant header), was not put back" +
           had},
      {"refused under the former owner", acl_put_back::BucketListRefused(),
       acl_put_back::PutBackRefused(),
       "403 - AccessDenied - m - bkt/k was copied onto itself and holds its owner's grants only: " +
           refusal +
           ", and the bucket list, which names the requester, could not be read, so it went back "
           "under its former owner and was refused" +
           had},
  };
  for (const auto& row : rows) {
    loopback::Server server(
        {Head(kCurrent), Fixed("200 OK", acl_put_back::kKept), kCopied, row.list, row.put_back},
        Fixed("500 Script Ended"));
    Use(server);
    client.SetAuth("AKID", "SECRET", "");
    AWS_RESULT_DATA result;
    client.SetObjectMetadata("bkt", "k", {"x-amz-meta-a:2"}, false, true, result);
    EXPECT_EQ(server.Requests().size(), 5u) << row.what;
    EXPECT_EQ(result.GetErrorText(), row.line) << row.what;
  }
}

// The requester is learned once: a second put-back on the same account
// sends no second bucket list after a list naming the owner, nor after a
// refusal of the account (401, 403), which holds for its credentials. Any
// other answer may come out otherwise the next time, and is asked for
// again: a page that is no bucket list, an empty body, a list naming no
// owner ID, a request timed out (408) or throttled (429), another refusal,
// a failure on the service's side, a reply cut short.
TEST_F(ObjectMetadata, TheRequesterIsAskedForOnce) {
  const std::string kept = acl_put_back::kKept;
  const std::string learned = acl_put_back::kKeptUnderWriter;
  const auto error = [](const std::string& status, const std::string& code) {
    return Fixed(status, "<Error><Code>" + code + "</Code><Message>m</Message></Error>");
  };
  const struct {
    const char* what;
    loopback::Reply list;
    bool asked_again;
    std::string second_put;  // the document the second put-back sends
  } rows[] = {
      {"listed", acl_put_back::BucketList(), false, learned},
      {"refused (403)", acl_put_back::BucketListRefused(), false, kept},
      {"unauthorized (401)", error("401 Unauthorized", "Unauthorized"), false, kept},
      {"a proxy's page",
       Fixed("200 OK", "<html><body>Sign in to continue</body></html>",
             "Content-Type: text/html\r\n"),
       true, learned},
      {"an empty body", Fixed("200 OK"), true, learned},
      {"a list naming no owner ID",
       Fixed("200 OK",
             "<ListAllMyBucketsResult><Owner><DisplayName>W</DisplayName></Owner><Buckets/>"
             "</ListAllMyBucketsResult>"),
       true, learned},
      {"timed out (408)", error("408 Request Timeout", "RequestTimeout"), true, learned},
      {"throttled (429)", error("429 Too Many Requests", "SlowDown"), true, learned},
      {"another refusal (400)", error("400 Bad Request", "InvalidRequest"), true, learned},
      {"failed on the service's side (500)", Fixed("500 Internal Server Error"), true, learned},
      {"failed on the service's side (503)", Fixed("503 Slow Down"), true, learned},
      {"cut short", loopback::Cut(acl_put_back::BucketList(), 60), true, learned},
  };
  for (const auto& row : rows) {
    std::vector<loopback::Reply> replies = {
        Head(kCurrent), Fixed("200 OK", kept), kCopied, row.list, Fixed("200 OK"),
        Head(kCurrent), Fixed("200 OK", kept), kCopied};
    if (row.asked_again) replies.push_back(acl_put_back::BucketList());
    replies.push_back(Fixed("200 OK"));
    loopback::Server server(replies, Fixed("500 Script Ended"));
    Use(server);
    client.SetAuth("AKID", "SECRET", "");
    for (const char* key : {"k", "l"}) {
      AWS_RESULT_DATA result;
      client.SetObjectMetadata("bkt", key, {"x-amz-meta-a:2"}, false, true, result);
      EXPECT_FALSE(result.RequestFailure())
          << row.what << " " << key << ": " << result.GetErrorText();
    }
    const auto requests = server.Requests();
    EXPECT_EQ(requests.size(), row.asked_again ? 10u : 9u) << row.what;
    ASSERT_GE(requests.size(), 5u) << row.what;
    // Not learned the first time: the ACL went as it was read.
    EXPECT_EQ(requests[4].body, row.asked_again ? kept : row.second_put) << row.what;
    EXPECT_EQ(requests.back().target, "/bkt/l?acl") << row.what;
    EXPECT_EQ(requests.back().body, row.second_put) << row.what;
  }
}

namespace {

using replaced_source::CopiedAs;
using replaced_source::HonouringReplaced;
using replaced_source::kOtherMd5;
using replaced_source::kPublicRead;
using replaced_source::kPublicReadHeaders;
using replaced_source::kReadMd5;

loopback::Reply HeadWithETag(const std::string& etag) {
  return Head("ETag: \"" + etag + "\"\r\nx-amz-meta-a: 1\r\n");
}

}  // namespace

// setmeta copies the object it read and no other: its copy names the ETag
// the HEAD read as its condition. A service that honours it refuses the copy
// once another writer's object holds the key (412), a HEAD shows that
// object, and nothing more is sent. Where the condition is ignored, the copy's reply tells: an ETag
// other than the MD5 read is another writer's object, which gets no
// put-back, and grants the copy carried are taken off it at once. Where the
// ETag can tell nothing (SSE-KMS gives every copy an ETag of its own; an
// ETag of parts becomes the MD5 of the bytes on some services), the ACL
// goes back as before.
TEST_F(ObjectMetadata, TheCopyTakesOnlyTheObjectRead) {
  using acl_put_back::kKept;
  const std::string changed =
      "bkt/k holds another writer's object now, not the object read: its ETag is no longer '" +
      kReadMd5 + "', and the service refused the copy onto itself for that. It was not copied, " +
      "and it was not given the ACL the object read had. That ACL: ";
  const std::string rewritten = "The copy onto itself names the ETag '" + kOtherMd5 +
                                "', not the ETag '" + kReadMd5 +
                                "' of the object read: another writer's object had replaced "
                                "bkt/k, and the copy rewrote that object, which is this "
                                "account's now";
  const std::string not_given = ". It was not given the ACL the object read had. That ACL: ";
  const std::string& precondition = replaced_source::kPreconditionFailed;
  const loopback::Reply denied =
      Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code><Message>m</Message></Error>");
  const std::string parts_etag = "0123456789abcdef0123456789abcdef-2";
  const struct {
    const char* what;
    std::string read_etag;
    std::string kept;
    std::vector<loopback::Reply> from_copy;  // the replies from the copy's on
    std::vector<std::string> after_copy;     // the requests after the copy
    std::string error;                       // "" for a success
  } rows[] = {
      {"honoured, an ACL to put back",
       kReadMd5,
       kKept,
       {HonouringReplaced(), replaced_source::ReplacedHead()},
       {"HEAD /bkt/k"},
       precondition + changed + kKept},
      {"honoured, the ACL as grant headers",
       kReadMd5,
       kPublicRead,
       {HonouringReplaced(), replaced_source::ReplacedHead()},
       {"HEAD /bkt/k"},
       precondition + changed + kPublicRead},
      {"ignored, an ACL to put back",
       kReadMd5,
       kKept,
       {CopiedAs(kOtherMd5)},
       {},
       "file_err:1359 - " + rewritten + ", with its owner's grants only" + not_given + kKept},
      {"ignored, the ACL as grant headers",
       kReadMd5,
       kPublicRead,
       {CopiedAs(kOtherMd5), Fixed("200 OK")},
       {"PUT /bkt/k?acl x-amz-acl: private"},
       "file_err:1359 - " + rewritten +
           "; the grants the copy carried were taken off it again, and it holds its owner's "
           "grants only" +
           not_given + kPublicRead},
      {"ignored, the grants not taken off",
       kReadMd5,
       kPublicRead,
       {CopiedAs(kOtherMd5), denied},
       {"PUT /bkt/k?acl x-amz-acl: private"},
       "file_err:1359 - " + rewritten + "; the copy carried " + kPublicReadHeaders +
           ", and taking that off again failed (403 - AccessDenied - m - The account of the "
           "loaded credentials may not do this: the owner of the bucket or object can allow it, "
           "or set / load other credentials using commands 'saveauth' or 'loadauth'): it may "
           "grant it still, which setacl with -cacl:private takes off. The ACL the object read "
           "had: " +
           kPublicRead},
      {"the copy of the object read",
       kReadMd5,
       kKept,
       {CopiedAs(kReadMd5), acl_put_back::BucketList(), Fixed("200 OK")},
       {"GET /", "PUT /bkt/k?acl"},
       ""},
      {"SSE-KMS: every copy an ETag of its own",
       kReadMd5,
       kKept,
       {CopiedAs(kOtherMd5, "x-amz-server-side-encryption: aws:kms\r\n"),
        acl_put_back::BucketList(), Fixed("200 OK")},
       {"GET /", "PUT /bkt/k?acl"},
       ""},
      {"a customer's key",
       kReadMd5,
       kPublicRead,
       {CopiedAs(kOtherMd5, "x-amz-server-side-encryption-customer-algorithm: AES256\r\n")},
       {},
       ""},
      // The encryption's names in any letter case (a front end may write them so).
      {"SSE-KMS, its name in upper case",
       kReadMd5,
       kKept,
       {CopiedAs(kOtherMd5, "X-AMZ-SERVER-SIDE-ENCRYPTION: aws:kms\r\n"),
        acl_put_back::BucketList(), Fixed("200 OK")},
       {"GET /", "PUT /bkt/k?acl"},
       ""},
      {"a customer's key, its name in another case",
       kReadMd5,
       kPublicRead,
       {CopiedAs(kOtherMd5, "X-Amz-Server-Side-Encryption-Customer-Algorithm: AES256\r\n")},
       {},
       ""},
      {"read with an ETag of parts, copied as the MD5 of its bytes",
       parts_etag,
       kKept,
       {CopiedAs(kReadMd5), acl_put_back::BucketList(), Fixed("200 OK")},
       {"GET /", "PUT /bkt/k?acl"},
       ""},
  };
  for (const auto& row : rows) {
    std::vector<loopback::Reply> replies = {HeadWithETag(row.read_etag), Fixed("200 OK", row.kept)};
    replies.insert(replies.end(), row.from_copy.begin(), row.from_copy.end());
    loopback::Server server(replies, Fixed("500 Script Ended"));
    Use(server);
    client.SetAuth("AKID", "SECRET", "");
    AWS_RESULT_DATA result;
    client.SetObjectMetadata("bkt", "k", {"x-amz-meta-a:2"}, false, true, result);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3 + row.after_copy.size()) << row.what;
    EXPECT_EQ(requests[2].headers.at("x-amz-copy-source-if-match"), "\"" + row.read_etag + "\"")
        << row.what;
    for (size_t i = 0; i < row.after_copy.size(); ++i) {
      std::string sent = requests[3 + i].method + " " + requests[3 + i].target;
      const auto acl = requests[3 + i].headers.find("x-amz-acl");
      if (acl != requests[3 + i].headers.end()) sent += " x-amz-acl: " + acl->second;
      EXPECT_EQ(sent, row.after_copy[i]) << row.what;
    }
    EXPECT_EQ(result.RequestFailure() ? result.GetErrorText() : "", row.error) << row.what;
    EXPECT_EQ(result.other_object, !row.error.empty()) << row.what;
  }
}

/*
 * Tests object HEAD, copy, copy with the source's ACL and header removal against a loopback
 * server. HEAD replies are built from raw header text and copy replies from a CopyObjectResult
 * document. The tests check header filtering and letter case, the encoding and signing of the copy
 * source under V2 and V4, a failure sent in a 200 body, and the carrying of the source's ACL. That
 * ACL goes either as grant headers on the copy or in a request after it under the owner the bucket
 * list names, with a warning in extra_info when that request fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cctype>

#include "loopback_client.hpp"
#include "s3client/request_parts.hpp"
#include "s3client/request_services.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"

namespace {

using loopback::Fixed;

// The quoted ETag is read back as abc; x-amz-request-id and Accept-Ranges never appear among the
// record's headers in the tests below.
const std::string kHeadHeaders =
    "ETag: \"abc\"\r\nLast-Modified: Tue, 02 Jan 2026 03:04:05 GMT\r\n"
    "Content-Type: text/plain\r\nx-amz-meta-a: 1\r\nx-amz-meta-b: 2\r\n"
    "x-amz-request-id: r1\r\nAccept-Ranges: bytes\r\n";

// A HEAD reply: Content-Length tells the object's size, no body follows.
loopback::Reply HeadReply(const std::string& headers, uint64_t size) {
  // Content-Length carries the size, so 5000000000 checks a size beyond 32 bits; Connection: close
  // ends the exchange after the headers.
  return [=](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
           "\r\nConnection: close\r\n" + headers + "\r\n";
  };
}

// The escaped quotes around the ETag are decoded and stripped, giving "new".
const std::string kCopyResult =
    "<CopyObjectResult><LastModified>2026-01-02T03:04:05.000Z</LastModified>"
    "<ETag>&quot;new&quot;</ETag></CopyObjectResult>";

// The HEAD of a copy's source that keeps its ACL, read before that ACL.
const loopback::Reply kSourceHead = HeadReply(kHeadHeaders, 3);

using ObjectHeadCopy = LoopbackClient;

}  // namespace

// The filter matches names in any letter case and with wildcards, and an empty filter keeps every
// header; ETag, Size and LastModified are filled whichever headers the filter drops.
TEST_F(ObjectHeadCopy, HeadFilterKeepsMatchingHeadersAndTheObjectFields) {
  const struct {
    WildcardList filter;
    std::vector<std::string> names;
  } cases[] = {
      {{"content-type", "x-amz-meta-*"}, {"Content-Type", "x-amz-meta-a", "x-amz-meta-b"}},
      {{},
       {"Connection", "Content-Length", "Content-Type", "ETag", "Last-Modified", "x-amz-meta-a",
        "x-amz-meta-b"}},
  };
  for (const auto& c : cases) {
    loopback::Server server({HeadReply(kHeadHeaders, 5000000000ULL)});
    Use(server);
    AWS_RESULT_DATA result;
    const AWS_S3_Object object = client.HeadObject("bkt", "dir/k", "v1", &c.filter, result);
    EXPECT_TRUE(result.RequestSuccess());
    EXPECT_EQ(server.Requests().at(0).method, "HEAD");
    EXPECT_EQ(server.Requests().at(0).target, "/bkt/dir%2fk?versionId=v1");
    std::vector<std::string> names;
    // The record's headers come out in sorted name order, which the expected lists follow.
    for (const auto& [name, value] : object.headers) names.push_back(name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(object.ETag, "abc");
    EXPECT_EQ(object.Size, 5000000000ULL);
    EXPECT_FALSE(object.LastModified.is_not_a_date_time());
    EXPECT_EQ(object.Bucket, "bkt");
    EXPECT_EQ(object.Key, "dir/k");
    // The reply names no version, so VersionId stays empty even though version v1 was asked for.
    EXPECT_EQ(object.VersionId, "");
  }
}

// A front end may write the reply's names in lower case (Envoy) or in any
// other case: the record reads its fields all the same, drops the reply's
// transport headers and keeps the rest as they came.
TEST_F(ObjectHeadCopy, HeadReadsARepliesNamesInAnyLetterCase) {
  // spelled rewrites the reply's header names, and letter converts the expected names the same
  // way.
  const struct {
    loopback::Reply (*spelled)(loopback::Reply);
    int (*letter)(int);
  } rows[] = {
      {loopback::LowerCaseNames, [](int c) { return std::tolower(c); }},
      {loopback::UpperCaseNames, [](int c) { return std::toupper(c); }},
  };
  for (const auto& row : rows) {
    loopback::Server server({row.spelled(HeadReply(kHeadHeaders, 5000000000ULL))});
    Use(server);
    AWS_RESULT_DATA result;
    const AWS_S3_Object object = client.HeadObject("bkt", "dir/k", "", nullptr, result);
    EXPECT_TRUE(result.RequestSuccess());
    std::vector<std::string> names;
    for (const auto& [name, value] : object.headers) names.push_back(name);
    std::vector<std::string> expected = {"Connection",    "Content-Length", "Content-Type", "ETag",
                                         "Last-Modified", "x-amz-meta-a",   "x-amz-meta-b"};
    for (std::string& name : expected) {
      std::transform(name.begin(), name.end(), name.begin(), row.letter);
    }
    // Sorted after the case change, because the record's headers are iterated in name order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(object.ETag, "abc");
    EXPECT_EQ(object.Size, 5000000000ULL);
    EXPECT_EQ(object.LastModified, boost::posix_time::time_from_string("2026-01-02 03:04:05"));
  }
}

// A 404 leaves the returned record empty: no key and no headers.
TEST_F(ObjectHeadCopy, HeadOfAMissingObjectIsEmpty) {
  loopback::Server server({Fixed("404 Not Found")});
  Use(server);
  AWS_RESULT_DATA result;
  const AWS_S3_Object object = client.HeadObject("bkt", "k", "", nullptr, result);
  EXPECT_EQ(result.status_code, 404);
  EXPECT_TRUE(object.Key.empty());
  EXPECT_TRUE(object.headers.empty());
}

// Copying the metadata sends the COPY directive, otherwise REPLACE; in the source, the space
// becomes %20 and the dot %2e while the slash stays.
TEST_F(ObjectHeadCopy, CopyNamesTheEncodedSourceAndTheDirective) {
  for (bool copy_metadata : {true, false}) {
    loopback::Server server({Fixed("200 OK", kCopyResult)});
    Use(server);
    // The storage class entry is written in upper case to show that it still replaces the STANDARD
    // argument; "x-amz-meta-e:" sends that header with an empty value.
    const MetadataList metadata = {"x-amz-meta-a:1", "X-AMZ-STORAGE-CLASS:GLACIER",
                                   "x-amz-meta-e:"};
    AWS_RESULT_DATA result;
    const AWS_S3_Object copy =
        client.CopyObject("src", "dir/a b.txt", "dst", "t/x", copy_metadata, "public-read",
                          "AES256", "STANDARD", &metadata, result);
    EXPECT_TRUE(result.RequestSuccess());
    const loopback::Request request = server.Requests().at(0);
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.target, "/dst/t%2fx");
    EXPECT_EQ(request.headers.at("x-amz-copy-source"), "/src/dir/a%20b%2etxt");
    EXPECT_EQ(request.headers.at("x-amz-metadata-directive"), copy_metadata ? "COPY" : "REPLACE");
    EXPECT_EQ(request.headers.at("x-amz-acl"), "public-read");
    EXPECT_EQ(request.headers.at("x-amz-server-side-encryption"), "AES256");
    // A list entry replaces a header of the same name, whatever its case.
    EXPECT_EQ(request.headers.at("x-amz-storage-class"), "GLACIER");
    EXPECT_EQ(request.headers.at("x-amz-meta-e"), "");
    EXPECT_EQ(copy.ETag, "new");
    EXPECT_EQ(copy.Key, "t/x");
    EXPECT_EQ(copy.Bucket, "dst");
  }
}

// The source of a copy keeps the key's slashes, as the SDKs write it (a
// service that does not decode "%2f" there finds no such key otherwise);
// every other byte is encoded as in a request's path. So it goes out with
// copy, with setmeta's copy onto itself, and signed as it goes out: V2
// signs the header's value, which the server checks against what came.
TEST_F(ObjectHeadCopy, CopySourceKeepsTheKeysSlashes) {
  // In the last key, the two non-ASCII bytes become lower-case hex escapes, and the literal
  // percent becomes %25, so the key's "%2f" goes out as %252f and cannot be read as a slash.
  const struct {
    std::string key;
    std::string source;
  } cases[] = {
      {"k", "/src/k"},
      {"dir/a b.txt", "/src/dir/a%20b%2etxt"},
      {"d/e/f/", "/src/d/e/f/"},
      {"/lead//double", "/src//lead//double"},
      {"d/\xc3\xbcn%2f?&=+", "/src/d/%c3%bcn%252f%3f%26%3d%2b"},
  };
  for (const bool v4 : {false, true}) {
    // UseV4 stays in force for every remaining case of this loop.
    if (v4) UseV4();
    for (const auto& c : cases) {
      // Replies for the copy, for setmeta's HEAD, then for setmeta's copy onto itself; requests 0
      // and 2 are therefore the two copies.
      loopback::Server server(
          {Fixed("200 OK", kCopyResult), HeadReply(kHeadHeaders, 3), Fixed("200 OK", kCopyResult)});
      Use(server);
      AWS_RESULT_DATA result;
      client.CopyObject("src", c.key, "dst", "t", false, "", "", "", nullptr, result);
      EXPECT_TRUE(result.RequestSuccess()) << c.key << ": " << result.GetErrorText();
      client.SetObjectMetadata("src", c.key, {"x-amz-meta-n:2"}, false, false, result);
      EXPECT_TRUE(result.RequestSuccess()) << c.key << ": " << result.GetErrorText();
      const auto requests = server.Requests();
      ASSERT_EQ(requests.size(), 3u) << c.key;
      for (const std::size_t copy : {0u, 2u}) {
        const loopback::Request& request = requests[copy];
        EXPECT_EQ(request.headers.at("x-amz-copy-source"), c.source) << c.key;
        const std::string& authorization = request.headers.at("authorization");
        // V4 must name x-amz-copy-source among the signed headers.
        if (v4) {
          EXPECT_NE(authorization.find("x-amz-copy-source"), std::string::npos) << authorization;
          continue;
        }
        const HeaderMap sent(request.headers.begin(), request.headers.end());
        // The V2 signature is recomputed from the headers as the server received them, with the
        // target minus its leading slash, so any change to the header after signing would show as
        // a mismatch.
        const std::string signed_text =
            BuildV2StringToSign("PUT", sent, request.headers.at("date"), request.target.substr(1));
        EXPECT_EQ(authorization, "AWS AKID:" + V2Signature("SECRET", signed_text)) << signed_text;
      }
    }
  }
}

// The copy answers 200 with an Error document; the call treats it as failed, so the fourth reply,
// for an ACL request, is never asked for.
TEST_F(ObjectHeadCopy, CopyFailedAfterAnswer200IsAFailureAndGetsNoAcl) {
  const std::string policy = "<AccessControlPolicy><Owner><ID>o</ID></Owner></AccessControlPolicy>";
  const std::string failed =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>InternalError</Code>"
      "<Message>We encountered an internal error. Please try again.</Message></Error>";
  loopback::Server server(
      {kSourceHead, Fixed("200 OK", policy), Fixed("200 OK", failed), Fixed("200 OK")});
  Use(server);
  AWS_RESULT_DATA result;
  const AWS_S3_Object copy =
      client.CopyObjectWithACL("s", "a", "d", "b", true, true, "", "", "", nullptr, result);
  EXPECT_EQ(server.Requests().size(), 3u);
  EXPECT_TRUE(result.RequestFailure());
  EXPECT_EQ(result.GetErrorText(),
            "file_err:1359 - The copy could not be completed: InternalError - We encountered an "
            "internal error. Please try again.");
  EXPECT_TRUE(copy.Key.empty());
}

TEST_F(ObjectHeadCopy, CopyWithAclCarriesTheSourceListOrWarns) {
  const std::string policy = "<AccessControlPolicy><Owner><ID>o</ID></Owner></AccessControlPolicy>";
  {
    // The copy is the copying account's: the ACL goes on under that owner,
    // as the bucket list names it.
    loopback::Server server({kSourceHead, Fixed("200 OK", policy), Fixed("200 OK", kCopyResult),
                             acl_put_back::BucketList(), Fixed("200 OK")});
    // Order traced: HEAD of the source, its ACL, the copy conditioned on the source's ETag, the
    // bucket list that names the owner, and then the ACL PUT, whose owner w replaces the source's
    // owner o.
    Use(server);
    AWS_RESULT_DATA result;
    client.CopyObjectWithACL("s", "a", "d", "b", true, true, "", "", "", nullptr, result);
    ASSERT_EQ(server.Requests().size(), 5u);
    EXPECT_EQ(server.Requests()[0].method + " " + server.Requests()[0].target, "HEAD /s/a");
    EXPECT_EQ(server.Requests()[1].target, "/s/a?acl");
    EXPECT_EQ(server.Requests()[2].target, "/d/b");
    // The copy is made only from the source version whose ETag the HEAD saw, the one whose ACL was
    // read.
    EXPECT_EQ(server.Requests()[2].headers.at("x-amz-copy-source-if-match"), "\"abc\"");
    EXPECT_EQ(server.Requests()[3].method + " " + server.Requests()[3].target, "GET /");
    EXPECT_EQ(server.Requests()[4].method + " " + server.Requests()[4].target, "PUT /d/b?acl");
    EXPECT_EQ(server.Requests()[4].body,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AccessControlPolicy "
              "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Owner><ID>w</ID><DisplayName>"
              "W</DisplayName></Owner></AccessControlPolicy>");
    EXPECT_TRUE(result.RequestSuccess());
  }
  {
    // Refused: the copy may be another writer's object by now; failed: not.
    const std::string cannot =
        ": the ACL of s/a cannot be sent with the copy (it is not an AccessControlPolicy "
        "document with an AccessControlList), and putting it on the copy afterwards ";
    // A 403 on the ACL request adds that the copy may already be another writer's object; a 400
    // says only that the request failed.
    const struct {
      const char* status;
      std::string extra_info;
    } rows[] = {
        {"403 Forbidden",
         "The copy d/b holds its owner's grants only, or another writer's object "
         "that has replaced it since" +
             cannot + "was refused. s/a keeps its ACL."},
        {"400 Bad Request",
         "The copy d/b holds its owner's grants only" + cannot + "failed. s/a keeps its ACL."},
    };
    for (const auto& row : rows) {
      loopback::Server server({kSourceHead, Fixed("200 OK", policy), Fixed("200 OK", kCopyResult),
                               acl_put_back::BucketList(), Fixed(row.status)});
      Use(server);
      client.SetAuth("AKID", "SECRET", "");
      AWS_RESULT_DATA result;
      const AWS_S3_Object copy =
          client.CopyObjectWithACL("s", "a", "d", "b", true, true, "", "", "", nullptr, result);
      // The result keeps the ACL request's status, while the copy's record is still returned.
      EXPECT_EQ(result.status_code, std::stoi(row.status)) << row.status;
      EXPECT_EQ(result.extra_info, row.extra_info) << row.status;
      EXPECT_EQ(copy.ETag, "new");
      EXPECT_EQ(copy.Key, "b");  // made: the failure is the ACL's only
    }
  }
  {
    // An ACL grant headers carry goes with the copy: nothing is put after it.
    const std::string granting =
        "<AccessControlPolicy><Owner><ID>o</ID></Owner><AccessControlList><Grant><Grantee><ID>o"
        "</ID></Grantee><Permission>FULL_CONTROL</Permission></Grant><Grant><Grantee><URI>"
        "http://acs.amazonaws.com/groups/global/AllUsers</URI></Grantee><Permission>READ</"
        "Permission></Grant></AccessControlList></AccessControlPolicy>";
    loopback::Server server({kSourceHead, Fixed("200 OK", granting), Fixed("200 OK", kCopyResult)});
    Use(server);
    AWS_RESULT_DATA result;
    client.CopyObjectWithACL("s", "a", "d", "b", true, true, "public-read", "", "", nullptr,
                             result);
    ASSERT_EQ(server.Requests().size(), 3u);
    EXPECT_TRUE(result.RequestSuccess());
    // Grants the policy lists go out as x-amz-grant headers on the copy itself, and the canned
    // public-read argument is not sent.
    const std::vector<std::string> sent = server.Requests()[2].header_lines;
    const auto has = [&](const std::string& line) {
      return std::find(sent.begin(), sent.end(), line) != sent.end();
    };
    EXPECT_TRUE(has("x-amz-grant-full-control: id=o")) << ::testing::PrintToString(sent);
    EXPECT_TRUE(has("x-amz-grant-read: uri=http://acs.amazonaws.com/groups/global/AllUsers"));
    EXPECT_FALSE(has("x-amz-acl: public-read"));
  }
  {
    // Esc pressed once the copy is made, while the requester is read: that
    // read and the ACL request after it still end well.
    loopback::Server server({kSourceHead, Fixed("200 OK", policy), Fixed("200 OK", kCopyResult),
                             [&](const loopback::Request& request) {
                               // Esc is raised while the bucket list is served, once the copy
                               // already exists.
                               client.SetAbortFlag(true);
                               return acl_put_back::BucketList()(request);
                             },
                             Fixed("200 OK")});
    Use(server);
    client.SetAuth("AKID", "SECRET", "");
    AWS_RESULT_DATA result;
    client.CopyObjectWithACL("s", "a", "d", "b", true, true, "", "", "", nullptr, result);
    client.SetAbortFlag(false);
    // Both requests after Esc were still sent, and the run succeeds.
    ASSERT_EQ(server.Requests().size(), 5u);
    EXPECT_EQ(server.Requests()[4].method + " " + server.Requests()[4].target, "PUT /d/b?acl");
    EXPECT_EQ(server.Requests()[3].method + " " + server.Requests()[3].target, "GET /");
    EXPECT_TRUE(result.RequestSuccess());
  }
  {
    // The HEAD succeeds, but the source's ACL read gets 404, so no copy is sent.
    loopback::Server server({kSourceHead, Fixed("404 Not Found")});
    Use(server);
    AWS_RESULT_DATA result;
    const AWS_S3_Object copy =
        client.CopyObjectWithACL("s", "a", "d", "b", true, true, "", "", "", nullptr, result);
    EXPECT_EQ(server.Requests().size(), 2u);  // no copy without the source's list
    EXPECT_EQ(result.status_code, 404);
    EXPECT_TRUE(copy.Key.empty());
  }
}

// Names are split on "|", trimmed and compared in any letter case; empty pieces remove nothing,
// and both ETag and etag go.
TEST(ObjectHeaders, RemoveHeaderListTakesTrimmedNamesInAnyCase) {
  AWS_S3_Object object;
  object.headers = {{"ETag", "1"}, {"etag", "2"}, {"Content-Length", "3"}, {"X", "4"}};
  object.RemoveHeaderList(" ETag | content-length||");
  EXPECT_EQ(object.headers, (HeaderMap{{"X", "4"}}));
}

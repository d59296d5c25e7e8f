/*
 * Exercises the client's ACL calls against a loopback server that answers each request with a
 * fixed reply. It covers object and bucket ACL reads, grantee filtering, a refused read, and
 * writes by document, by grant headers or by canned name. Each case builds its own server and
 * points the fixture's client at it with Use before the call. It then checks the request the
 * server recorded and the record the call returned.
 */
#include <gtest/gtest.h>

#include "loopback_client.hpp"

namespace {

using loopback::Fixed;

// Owner ID "o" and two grants: FULL_CONTROL to the display name Owner and READ to the AllUsers
// group URI. The grant counts expected below rest on exactly these two.
const std::string kPolicy =
    "<AccessControlPolicy><Owner><ID>o</ID><DisplayName>Owner</DisplayName></Owner>"
    "<AccessControlList>"
    "<Grant><Grantee><DisplayName>Owner</DisplayName></Grantee><Permission>FULL_CONTROL</"
    "Permission></Grant>"
    "<Grant><Grantee><URI>http://acs.amazonaws.com/groups/global/AllUsers</URI></Grantee>"
    "<Permission>READ</Permission></Grant>"
    "</AccessControlList></AccessControlPolicy>";

using AclOperations = LoopbackClient;

}  // namespace

// An empty key selects the bucket call. The object key is percent-encoded, slash included ("dir/a
// b" becomes dir%2fa%20b), while the version id is appended as given ("3/x+y").
TEST_F(AclOperations, ReadTargetsTheVersionOrTheBucket) {
  const struct {
    const char* key;
    const char* version;
    const char* target;
  } cases[] = {
      {"dir/a b", "", "/bkt/dir%2fa%20b?acl"},
      {"k", "3/x+y", "/bkt/k?acl&versionId=3/x+y"},
      {"", "", "/bkt/?acl"},  // the bucket's own list
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", kPolicy)});
    Use(server);
    AWS_RESULT_DATA result;
    // The bucket read is expected to leave Key empty, matching the case's empty key.
    const AWS_S3_Object acl = *c.key == '\0'
                                  ? client.GetBucketACL("bkt", nullptr, result)
                                  : client.GetObjectACL("bkt", c.key, c.version, nullptr, result);
    EXPECT_TRUE(result.RequestSuccess());
    EXPECT_EQ(server.Requests().at(0).method, "GET");
    EXPECT_EQ(server.Requests().at(0).target, c.target);
    EXPECT_EQ(acl.Key, c.key);
    EXPECT_EQ(acl.ACL.ACL, kPolicy);
    EXPECT_EQ(acl.OwnerDisplayName, "Owner");
    EXPECT_EQ(acl.ACL.grants.size(), 2u);
  }
}

// "*" keeps both grants; "allusers" keeps only the group grant although the URI spells it
// AllUsers; "own*" alone matches among {"nobody", "own*"}; "x" keeps none; an empty list keeps
// both, as no filter does.
TEST_F(AclOperations, GranteeFilterMatchesWithoutCase) {
  const struct {
    WildcardList filter;
    size_t kept;
  } cases[] = {{{"*"}, 2}, {{"allusers"}, 1}, {{"nobody", "own*"}, 1}, {{"x"}, 0}, {{}, 2}};
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", kPolicy)});
    Use(server);
    AWS_RESULT_DATA result;
    const AWS_S3_Object acl = client.GetObjectACL("bkt", "k", "", &c.filter, result);
    EXPECT_EQ(acl.ACL.grants.size(), c.kept);
    // The owner fields survive even the case where the filter leaves zero grants.
    EXPECT_EQ(acl.OwnerID, "o");  // the owner is never filtered
  }
}

// A 403 gives an empty record, while the error code is still read from the reply body into result.
TEST_F(AclOperations, FailedReadReturnsAnEmptyRecord) {
  loopback::Server server({Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code></Error>")});
  Use(server);
  AWS_RESULT_DATA result;
  const AWS_S3_Object acl = client.GetObjectACL("bkt", "k", "", nullptr, result);
  EXPECT_TRUE(result.RequestFailure());
  EXPECT_EQ(result.s3_error_code, "AccessDenied");
  EXPECT_TRUE(acl.Key.empty());
  EXPECT_TRUE(acl.ACL.ACL.empty());
}

// The policy text goes out as the body and the read grant is dropped, so a document outranks
// grants. There is no content-md5 either way, and x-amz-content-sha256 (the SHA-256 of the body)
// appears only when a region turns V4 on.
TEST_F(AclOperations, DocumentCarriesItsDigestOnlyUnderV4) {
  for (bool v4 : {false, true}) {
    loopback::Server server({Fixed("200 OK")});
    Use(server);
    client.SetRegion(v4 ? "us-east-1" : "");
    AWS_S3_Grants grants;
    grants.read = "id=\"x\"";
    AWS_RESULT_DATA result;
    client.SetObjectACL("bkt", "k", kPolicy, &grants, result);
    EXPECT_TRUE(result.RequestSuccess());
    const loopback::Request request = server.Requests().at(0);
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.target, "/bkt/k?acl");
    EXPECT_EQ(request.body, kPolicy);
    EXPECT_EQ(request.headers.count("x-amz-grant-read"), 0u);  // the document wins
    EXPECT_EQ(request.headers.count("content-md5"), 0u);
    if (v4) {
      EXPECT_EQ(request.headers.at("x-amz-content-sha256"), Sha256OfText(kPolicy));
    } else {
      EXPECT_EQ(request.headers.count("x-amz-content-sha256"), 0u);
    }
  }
}

// With no document, each set grant field becomes its own x-amz-grant-* header carrying the value
// unchanged. Even with no grants at all a PUT still goes out, with a zero-length body and no grant
// header.
TEST_F(AclOperations, GrantsBecomeHeadersAndNothingSendsAnEmptyPut) {
  AWS_S3_Grants grants;
  grants.read = "uri=\"http://acs.amazonaws.com/groups/global/AllUsers\"";
  grants.fullControl = "id=\"owner\"";
  const struct {
    const AWS_S3_Grants* grants;
    std::vector<std::string> sent;
  } cases[] = {{&grants, {"x-amz-grant-full-control", "x-amz-grant-read"}}, {nullptr, {}}};
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK")});
    Use(server);
    UseV4();
    AWS_RESULT_DATA result;
    client.SetObjectACL("bkt", "k", "", c.grants, result);
    const loopback::Request request = server.Requests().at(0);
    EXPECT_EQ(request.body, "");
    EXPECT_EQ(request.headers.at("content-length"), "0");
    std::vector<std::string> sent;
    // rfind at position 0 is a prefix test; the expected order is the order the recorded headers
    // iterate in.
    for (const auto& [name, value] : request.headers) {
      if (name.rfind("x-amz-grant-", 0) == 0) sent.push_back(name);
    }
    EXPECT_EQ(sent, c.sent);
    if (c.grants != nullptr) {
      EXPECT_EQ(request.headers.at("x-amz-grant-read"), grants.read);
    }
  }
}

// The canned name is not validated; any string goes in x-amz-acl on the ?acl target.
TEST_F(AclOperations, CannedNameIsSentUnchecked) {
  loopback::Server server({Fixed("200 OK")});
  Use(server);
  AWS_RESULT_DATA result;
  client.SetObjectCannedACL("bkt", "k", "no-such-acl", result);
  EXPECT_EQ(server.Requests().at(0).target, "/bkt/k?acl");
  EXPECT_EQ(server.Requests().at(0).headers.at("x-amz-acl"), "no-such-acl");
}

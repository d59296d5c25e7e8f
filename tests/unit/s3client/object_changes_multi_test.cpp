/*
 * Tests the multi-object ACL and metadata changes against a loopback server that answers one
 * listing page and then one reply per object in list order. The callback Note writes one line per
 * reported object, with its index, the total and a failure mark. It can also stop the run by
 * answering 1, or press Esc by setting the client's abort flag at a chosen report. Each test
 * checks how many objects the call counts, how many requests reach the server, which headers go
 * out, and which outcome the result keeps: success, the first failure, or a cancellation with a
 * note of what was left untried.
 */
#include <gtest/gtest.h>

#include "loopback_client.hpp"

namespace {

using loopback::Fixed;

// Per-run record filled by Note; a test resets it with Seen() before reusing the fixture, so lines
// and the report numbers start from zero again.
struct Seen {
  std::vector<std::string> lines;
  // Report number, counted from 1, at which Note answers 1 so that the operation sends nothing
  // more; 0 never stops.
  int stop_at = 0;
  // Esc pressed while the report of this object is printed.
  int esc_at = 0;
  // Read only when esc_at is nonzero, so a test that sets esc_at must point this at the fixture's
  // client.
  AWS* client = nullptr;
};

// Each line reads "key index/total", with " failed" added when the passed result holds a request
// failure; for example, the second of three objects refused gives "d/b 2/3 failed". The size after
// push_back is the 1-based number of this report, which esc_at and stop_at are compared with.
int Note(const AWS_S3_Object* entry, const AWS_S3_Bucket&, const AWS_RESULT_DATA* result,
         uint64_t index, uint64_t total, void* data) {
  auto& seen = *static_cast<Seen*>(data);
  seen.lines.push_back(entry->Key + " " + std::to_string(index) + "/" + std::to_string(total) +
                       (result->RequestFailure() ? " failed" : ""));
  // Esc is raised inside the callback, so it lands after this object's request has ended and
  // before the next one is sent.
  if (seen.esc_at != 0 && static_cast<int>(seen.lines.size()) == seen.esc_at) {
    seen.client->SetAbortFlag(true);
  }
  return seen.stop_at != 0 && static_cast<int>(seen.lines.size()) == seen.stop_at ? 1 : 0;
}

// The listing page first, then the replies for the objects in order.
loopback::Server ListingThen(const std::vector<std::string>& keys,
                             const std::vector<std::string>& prefixes,
                             std::vector<loopback::Reply> replies) {
  // The listing reply goes first because the operation lists the prefix before touching any
  // object. The given replies then answer the objects in order, and the 200 fallback answers every
  // request beyond them.
  replies.insert(replies.begin(), Fixed("200 OK", ListPage(keys, prefixes)));
  return loopback::Server(std::move(replies), Fixed("200 OK"));
}

// result and seen stay members so the tests can inspect them after the call; SetAcl fixes bucket
// "b" and prefix "d/", so every object target starts with "/b/d%2f".
struct ObjectChanges : LoopbackClient {
  AWS_RESULT_DATA result;
  Seen seen;

  // Returns the number of objects the listing selected, whether or not their requests were sent;
  // every option not under test is false or empty.
  uint64_t SetAcl(const std::string& canned, const AWS_S3_Grants* grants, bool simulate) {
    return client.SetObjectACLMulti("b", "d/", "", canned, grants, result, false, false, simulate,
                                    "", Note, &seen);
  }
};

}  // namespace

// Only the listing goes out, yet each of the three keys is reported in order with its number; the
// common prefix "d/sub/" is not an object, so it is neither counted nor reported.
TEST_F(ObjectChanges, SimulationSendsNothingAndNumbersTheObjects) {
  loopback::Server server({Fixed("200 OK", ListPage({"d/a", "d/b", "d/c"}, {"d/sub/"}))});
  Use(server);
  EXPECT_EQ(SetAcl("private", nullptr, true), 3u);
  EXPECT_EQ(seen.lines, (std::vector<std::string>{"d/a 1/3", "d/b 2/3", "d/c 3/3"}));
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ObjectChanges, FoldersOnlyGiveNothingToDo) {
  loopback::Server server({Fixed("200 OK", ListPage({}, {"d/x/", "d/y/"}))});
  Use(server);
  EXPECT_EQ(SetAcl("private", nullptr, false), 0u);
  EXPECT_TRUE(seen.lines.empty());
}

// The three rows: a canned name with grants sends only x-amz-acl; an empty name with grants sends
// only the grant headers; an empty name without grants still sends x-amz-acl, with an empty value.
TEST_F(ObjectChanges, CannedNameWinsOverGrants) {
  AWS_S3_Grants grants;
  grants.read = "id=\"x\"";
  const struct {
    const char* canned;
    const AWS_S3_Grants* grants;
    const char* acl_header;  // null: not sent
    bool grant_header;
  } cases[] = {
      {"public-read", &grants, "public-read", false},
      {"", &grants, nullptr, true},
      {"", nullptr, "", false},
  };
  for (const auto& c : cases) {
    // No object replies are given, so the fallback 200 answers the one ACL request.
    loopback::Server server = ListingThen({"d/a"}, {}, {});
    Use(server);
    SetAcl(c.canned, c.grants, false);
    // Request 0 is the listing; request 1 is the single object's ACL request, whose key slash goes
    // out as %2f.
    const loopback::Request request = server.Requests().at(1);
    EXPECT_EQ(request.target, "/b/d%2fa?acl");
    if (c.acl_header == nullptr) {
      EXPECT_EQ(request.headers.count("x-amz-acl"), 0u);
    } else {
      EXPECT_EQ(request.headers.at("x-amz-acl"), c.acl_header);
    }
    EXPECT_EQ(request.headers.count("x-amz-grant-read"), c.grant_header ? 1u : 0u);
  }
}

// The callback answers 1 at the second report, so only two object requests follow the listing and
// there is no third report, while the return value still counts all four listed objects.
TEST_F(ObjectChanges, CallbackStopsLaterRequestsButEveryObjectIsCounted) {
  loopback::Server server = ListingThen({"d/a", "d/b", "d/c", "d/d"}, {}, {});
  Use(server);
  seen.stop_at = 2;
  EXPECT_EQ(SetAcl("private", nullptr, false), 4u);
  EXPECT_EQ(server.Requests().size(), 3u);  // the listing and two objects
  EXPECT_EQ(seen.lines.size(), 2u);
}

// Objects answer 200, 403 and 404 in turn; the result keeps AccessDenied from the first failure
// rather than the NoSuchKey of the last.
TEST_F(ObjectChanges, FirstFailureIsTheOutcome) {
  loopback::Server server = ListingThen(
      {"d/a", "d/b", "d/c"}, {},
      {Fixed("200 OK"), Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code></Error>"),
       Fixed("404 Not Found", "<Error><Code>NoSuchKey</Code></Error>")});
  Use(server);
  EXPECT_EQ(SetAcl("private", nullptr, false), 3u);
  EXPECT_EQ(seen.lines, (std::vector<std::string>{"d/a 1/3", "d/b 2/3 failed", "d/c 3/3 failed"}));
  EXPECT_EQ(result.s3_error_code, "AccessDenied");
}

// Each HEAD already shows x-amz-meta-a: 1, so no copy is sent for either object, and stopping at
// the second report leaves the third without a request.
TEST_F(ObjectChanges, MetadataOverAListingStopsOnRequest) {
  // A bodiless reply with Content-Length 0; its metadata header equals the value asked for, which
  // is what makes the operation skip the copy.
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\nx-amz-meta-a: 1\r\n\r\n";
  loopback::Server server = ListingThen({"d/a", "d/b", "d/c"}, {},
                                        {[&](const loopback::Request&) { return head; },
                                         [&](const loopback::Request&) { return head; }});
  Use(server);
  seen.stop_at = 2;
  EXPECT_EQ(client.SetObjectMetadataMulti("b", "d/", "", {"x-amz-meta-a:1"}, false, result, false,
                                          false, false, "", Note, &seen),
            3u);
  // Both already match: one HEAD each, no copy, nothing for the third.
  EXPECT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(result.extra_info, "Existing object metadata already matching.");
}

// Esc is pressed during the second report of four, so the two remaining objects get no request and
// the extra_info counts them as untried.
TEST_F(ObjectChanges, EscBetweenObjectsSendsNoFurtherRequest) {
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\nx-amz-meta-a: 1\r\n\r\n";
  const struct {
    bool metadata;
    const char* cancel_text;
  } cases[] = {{false, "Set ACL operation canceled."}, {true, "Set metadata operation canceled."}};
  for (const auto& c : cases) {
    // One request per object: a canned ACL, or a HEAD that finds the
    // metadata already set.
    loopback::Server server({Fixed("200 OK", ListPage({"d/a", "d/b", "d/c", "d/d"}))},
                            [&](const loopback::Request&) { return head; });
    Use(server);
    // The previous case leaves the abort flag set from inside Note, so it must be cleared before
    // the next run can send anything.
    client.SetAbortFlag(false);
    seen = Seen();
    seen.esc_at = 2;
    seen.client = &client;
    const uint64_t count =
        c.metadata ? client.SetObjectMetadataMulti("b", "d/", "", {"x-amz-meta-a:1"}, false, result,
                                                   false, false, false, "", Note, &seen)
                   : SetAcl("private", nullptr, false);
    // All four listed objects are counted, though only two were tried.
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(server.Requests().size(), 3u) << c.cancel_text;  // the listing and two objects
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"d/a 1/4", "d/b 2/4"}));
    EXPECT_EQ(result.internal_error_code, kInternalErrorCanceled);
    EXPECT_EQ(result.internal_error_text, c.cancel_text);
    EXPECT_EQ(result.extra_info, "2 of 4 selected objects were not tried.");
  }
}

// Esc ends a run as cancelled only when it left an object untried or cut a
// request short: once every object was tried the run keeps its own outcome,
// success or its first failure.
TEST_F(ObjectChanges, EscCancelsOnlyWhenItLeftAnObjectUntriedOrCutItsRequest) {
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\nx-amz-meta-a: 1\r\n\r\n";
  // One request per object: a canned ACL, or a HEAD that finds the metadata
  // already set.
  const loopback::Reply done = [&](const loopback::Request& request) {
    // HEAD requests get the matching metadata; any other request, such as the canned ACL PUT, gets
    // a bodiless 200.
    return request.method == "HEAD" ? head : Fixed("200 OK")(request);
  };
  const loopback::Reply refused =
      Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code></Error>");
  // Esc while the last request waits for its reply, which never comes: the
  // request is cut.
  const loopback::Reply esc_then_silence = [&](const loopback::Request&) {
    client.SetAbortFlag(true);
    return loopback::kStall;
  };
  // Traced: Esc at report 2 leaves d/c untried, giving three requests and the singular "1 of 3 ...
  // was not tried."; Esc at report 3 comes after every object ended, so success, or the first
  // object's 403, stands.
  const struct {
    const char* what;
    int esc_at;  // the report during which Esc is pressed (0: none)
    bool last_cut;
    bool first_refused;
    bool cancelled;
    const char* extra_info;  // for a cancelled run
    size_t sent;             // requests, the listing's included
  } rows[] = {
      {"Esc before the last object", 2, false, false, true,
       "1 of 3 selected objects was not tried.", 3},
      {"Esc during the last request, which is cut", 0, true, false, true, "", 4},
      {"Esc once every object ended", 3, false, false, false, "", 4},
      {"Esc once every object ended, one refused", 3, false, true, false, "", 4},
  };
  // Every row runs once as setacl and once as setmeta, with the cancel text matching the
  // operation.
  for (const bool metadata : {false, true}) {
    const char* cancel_text =
        metadata ? "Set metadata operation canceled." : "Set ACL operation canceled.";
    for (const auto& row : rows) {
      const std::string what = std::string(row.what) + (metadata ? ", setmeta" : ", setacl");
      loopback::Server server = ListingThen(
          {"d/a", "d/b", "d/c"}, {},
          {row.first_refused ? refused : done, done, row.last_cut ? esc_then_silence : done});
      Use(server);
      client.SetAbortFlag(false);
      seen = Seen();
      seen.esc_at = row.esc_at;
      seen.client = &client;
      const uint64_t count =
          metadata ? client.SetObjectMetadataMulti("b", "d/", "", {"x-amz-meta-a:1"}, false, result,
                                                   false, false, false, "", Note, &seen)
                   : SetAcl("private", nullptr, false);
      // Cleared before checking, since a row may leave the flag set and the next row must start
      // without Esc.
      client.SetAbortFlag(false);
      EXPECT_EQ(count, 3u) << what;
      EXPECT_EQ(server.Requests().size(), row.sent) << what;
      if (row.cancelled) {
        EXPECT_EQ(result.internal_error_code, kInternalErrorCanceled) << what;
        EXPECT_EQ(result.internal_error_text, cancel_text) << what;
        EXPECT_EQ(result.extra_info, row.extra_info) << what;
      } else {
        // Not cancelled: a refused first object stays the outcome even though the two objects
        // after it succeeded.
        EXPECT_EQ(result.internal_error_code, 0) << what;
        EXPECT_EQ(result.RequestFailure(), row.first_refused) << what;
        if (row.first_refused) {
          EXPECT_EQ(result.status_code, 403) << what;
        }
      }
    }
  }
}

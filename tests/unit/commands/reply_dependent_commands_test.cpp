#include <gtest/gtest.h>

#include "commands/copy.hpp"
#include "commands/del.hpp"
#include "commands/getmeta.hpp"
#include "commands/ls.hpp"
#include "commands/setacl.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/test_support/setting_headers.hpp"

// Commands whose next request builds on a reply (a HEAD, an ACL read, a
// listing): a reply that is cut, mixed with an earlier attempt's or not the
// document asked for is never acted on. What was sent next and the status
// tell, not only the message.

namespace {

using loopback::Cut;
using loopback::CutAfter;
using loopback::Fixed;

using Command = LoopbackCommand;

const std::string kHeadHeaders =
    "ETag: \"e\"\r\nContent-Type: text/plain\r\nx-amz-meta-a: 1\r\n"
    "Last-Modified: Tue, 02 Jan 2026 03:04:05 GMT\r\n";
const loopback::Reply kHead = Fixed("200 OK", "", kHeadHeaders);
const loopback::Reply kPolicy =
    Fixed("200 OK", "<AccessControlPolicy><Owner><ID>o</ID></Owner></AccessControlPolicy>");
const loopback::Reply kCopied =
    Fixed("200 OK", "<CopyObjectResult><ETag>n</ETag></CopyObjectResult>");
const loopback::Reply kSlowDownWithMeta =
    Fixed("503 Slow Down", "<Error><Code>SlowDown</Code></Error>", "x-amz-meta-from503: yes\r\n");

loopback::Reply Listing(const std::vector<std::string>& keys) {
  return Fixed("200 OK", ListPage(keys));
}

struct Case {
  const char* what;
  Command command;
  CommandArgs args;
  std::vector<loopback::Reply> replies;
  uint32_t retries;
  int status;
  std::vector<std::string> sent;  // method and target of every request, in order
  std::string printed;            // a line (part) the output must hold
};

struct ReplyDependentCommands : CommandOnLoopback {
  void Check(const Case& c) {
    CommandOnLoopback::Check({c.what, c.command, c.args, c.replies, c.status, c.sent, c.printed},
                             c.retries);
  }
  // setmeta of one object, its output in `out`; its status.
  int SetmetaColor() {
    testing::internal::CaptureStdout();
    const int status =
        Command_setmeta({"setmeta", "b/k", "-meta:x-amz-meta-color:blue"}, client, nullptr);
    out = testing::internal::GetCapturedStdout();
    return status;
  }
};

const std::string kCutHeaders =
    "com_err:18 - The connection closed inside the headers of the reply.";

}  // namespace

// HEAD -> setmeta and getmeta: the copy is built from the HEAD reply's headers.
TEST_F(ReplyDependentCommands, HeadReplies) {
  const CommandArgs setmeta = {"setmeta", "b/k", "-meta:x-amz-meta-color:blue"};
  const Case cases[] = {
      {"HEAD cut inside a header line",
       Command_setmeta,
       setmeta,
       {CutAfter(kHead, "x-amz-met")},
       0,
       1,
       {"HEAD /b/k"},
       "b/k: " + kCutHeaders},
      {"HEAD cut after its status line",
       Command_setmeta,
       setmeta,
       {CutAfter(kHead, "200 OK\r\n")},
       0,
       1,
       {"HEAD /b/k"},
       "b/k: " + kCutHeaders},
      {"HEAD cut inside the status line",
       Command_setmeta,
       setmeta,
       {Cut(kHead, 11)},
       0,
       1,
       {"HEAD /b/k"},
       "b/k: com_err:"},
      {"getmeta of a HEAD cut after its status line",
       Command_getmeta,
       {"getmeta", "b/k"},
       {CutAfter(kHead, "200 OK\r\n")},
       0,
       1,
       {"HEAD /b/k"},
       kCutHeaders},
      {"getmeta of a size no object can have",
       Command_getmeta,
       {"getmeta", "b/k"},
       {[](const loopback::Request&) {
         return std::string(
             "HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551615\r\nConnection: "
             "close\r\n\r\n");
       }},
       0,
       1,
       {"HEAD /b/k"},
       "it gives the object a size of 18446744073709551615 bytes, which no object can have (at "
       "most 5 TiB)."},
  };
  for (const Case& c : cases) {
    Check(c);
    EXPECT_EQ(out.find("Size"), std::string::npos) << c.what << "\n" << out;
  }
}

// A cut or failed attempt, then a whole reply: only the whole reply's
// headers are copied back onto the object.
TEST_F(ReplyDependentCommands, SetmetaCopiesOnlyTheWholeReplysHeaders) {
  for (const loopback::Reply& first : {kSlowDownWithMeta, CutAfter(kHead, "x-amz-met")}) {
    // The ACL, which has no list, is put back after the copy, under the
    // requester the bucket list names.
    loopback::Server server(
        {first, kHead, kPolicy, kCopied, acl_put_back::BucketList(), Fixed("200 OK")});
    Use(server);
    client.SetAuth("AKID", "SECRET", "");
    client.SetRetry(1, 0, nullptr);
    EXPECT_EQ(SetmetaColor(), 0) << out;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 6u) << out;
    const loopback::Request& copy = requests[3];
    EXPECT_EQ(copy.headers.at("x-amz-copy-source"), "/b/k");
    EXPECT_EQ(copy.headers.count("x-amz-meta-from503"), 0u);
    EXPECT_EQ(copy.headers.at("x-amz-meta-a"), "1");
    EXPECT_EQ(copy.headers.at("x-amz-meta-color"), "blue");
    EXPECT_EQ(copy.headers.at("content-type"), "text/plain");
    EXPECT_EQ(requests[4].method + " " + requests[4].target, "GET /");
    EXPECT_EQ(requests[5].method + " " + requests[5].target, "PUT /b/k?acl");
  }
}

// ACL headers in a HEAD reply are data: the copy onto itself never sends them
// back. It carries the ACL read with GET ?acl, as grant headers.
TEST_F(ReplyDependentCommands, SetmetaNeverSendsAclHeadersOfTheHead) {
  const loopback::Reply head = Fixed("200 OK", "",
                                     kHeadHeaders +
                                         "x-amz-acl: public-read\r\n"
                                         "X-Amz-Grant-Read: uri=http://acs.amazonaws."
                                         "com/groups/global/AllUsers\r\n");
  loopback::Server server({head, AclPolicyReply(), kCopied});
  Use(server);
  EXPECT_EQ(SetmetaColor(), 0) << out;
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u) << out;
  EXPECT_EQ(test_support::SettingHeaderLines(requests[2]),
            (std::vector<std::string>{"Content-Type: text/plain", "x-amz-grant-full-control: id=o",
                                      "x-amz-grant-read: id=r", "x-amz-meta-a: 1",
                                      "x-amz-meta-color: blue"}));
}

// GET ?acl -> the copy's ACL step: what is read would be written back as the
// object's list.
TEST_F(ReplyDependentCommands, AclReplies) {
  const CommandArgs setmeta = {"setmeta", "b/k", "-meta:x-amz-meta-color:blue"};
  const CommandArgs copy = {"copy", "s/a", "d/b", "-keep:acl"};
  const Case cases[] = {
      {"setmeta, empty ACL reply",
       Command_setmeta,
       setmeta,
       {kHead, Fixed("200 OK")},
       0,
       1,
       {"HEAD /b/k", "GET /b/k?acl"},
       "b/k: file_err:1465 - The reply could not be read: the service sent an empty reply instead "
       "of an AccessControlPolicy document."},
      {"setmeta, ACL reply cut in its headers",
       Command_setmeta,
       setmeta,
       {kHead, CutAfter(kPolicy, "Content-Length")},
       0,
       1,
       {"HEAD /b/k", "GET /b/k?acl"},
       "b/k: " + kCutHeaders},
      {"copy, a listing for an ACL",
       Command_copy,
       copy,
       {SourceHeadReply(), Listing({"x"})},
       0,
       1,
       {"HEAD /s/a", "GET /s/a?acl"},
       "s/a: file_err:1465 - The reply could not be read: the service sent a ListBucketResult "
       "document instead of an AccessControlPolicy document."},
      {"copy, text that is not XML for an ACL",
       Command_copy,
       copy,
       {SourceHeadReply(), Fixed("200 OK", "OK")},
       0,
       1,
       {"HEAD /s/a", "GET /s/a?acl"},
       "the service sent text that is not XML instead of an AccessControlPolicy document."},
      // A condition on the ACL fetches it per object: an empty list would
      // select every object.
      {"setacl with an ACL condition, empty ACL reply",
       Command_setacl,
       {"setacl", "b/d/*", "-cacl:public-read", "-cond:s3_acl == ''"},
       {Listing({"d/a", "d/b"}), Fixed("200 OK")},
       0,
       1,
       {"GET /b/?prefix=d%2f&delimiter=%2F", "GET /b/d%2fa?acl"},
       "the service sent an empty reply instead of an AccessControlPolicy document."},
  };
  for (const Case& c : cases) Check(c);
}

// Listing -> ls, del, setmeta: a page that is not a listing is no empty folder.
TEST_F(ReplyDependentCommands, ListingReplies) {
  const std::string listing_query = "GET /b/?prefix=d%2f&delimiter=%2F";
  const Case cases[] = {
      {"ls, empty listing reply",
       Command_ls,
       {"ls", "b/d/"},
       {Fixed("200 OK")},
       0,
       1,
       {listing_query},
       "the service sent an empty reply instead of a ListBucketResult document."},
      {"ls, listing cut in its headers",
       Command_ls,
       {"ls", "b/d/"},
       {CutAfter(Listing({"d/a"}), "Content-Len")},
       0,
       1,
       {listing_query},
       kCutHeaders},
      {"ls, listing shorter than its Content-Length",
       Command_ls,
       {"ls", "b/d/"},
       {CutAfter(Listing({"d/a"}), "<Contents>")},
       0,
       1,
       {listing_query},
       "com_err:18"},
      {"ls, a bucket list for a listing",
       Command_ls,
       {"ls", "b/d/"},
       {Fixed("200 OK", "<ListAllMyBucketsResult/>")},
       0,
       1,
       {listing_query},
       "the service sent a ListAllMyBucketsResult document instead of a ListBucketResult "
       "document."},
      {"del, text that is not XML",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK", "<html>busy</html")},
       0,
       1,
       {listing_query},
       "the service sent text that is not XML instead of a ListBucketResult document."},
      {"del, a listed key holding NUL",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Listing({"d/null&#0;tail", "d/ok"})},
       0,
       1,
       {listing_query},
       "it holds the character reference &#0;, which names no character XML allows."},
      {"del, a listed size no object can have",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK", ListPage({"d/a", "d/b"}, {}, false, "", {1, 18446744073709551615ULL}))},
       0,
       1,
       {listing_query},
       "it gives 'd/b' a size of 18446744073709551615 bytes"},
      {"setmeta, an Error document in a 200 listing",
       Command_setmeta,
       {"setmeta", "b/d/*", "-meta:x-amz-meta-color:blue"},
       {Fixed("200 OK", "<Error><Code>InternalError</Code><Message>m</Message></Error>")},
       0,
       1,
       {listing_query},
       "the service sent an Error document (InternalError - m) instead of a ListBucketResult "
       "document."},
  };
  for (const Case& c : cases) {
    Check(c);
    EXPECT_EQ(out.find("<empty>"), std::string::npos) << c.what << "\n" << out;
  }
}

// setmeta and setacl over a listing stop at a transport failure and say how
// many of the selected objects were never tried.
TEST_F(ReplyDependentCommands, StopAtATransportFailureCountsWhatWasNotTried) {
  const loopback::Reply matching = Fixed("200 OK", "", "x-amz-meta-color: blue\r\n");
  const Case cases[] = {
      {"setmeta",
       Command_setmeta,
       {"setmeta", "b/d/*", "-meta:x-amz-meta-color:blue"},
       {Listing({"d/a", "d/b", "d/c", "d/d"}), matching, CutAfter(matching, "x-amz-meta")},
       0,
       1,
       {"GET /b/?prefix=d%2f&delimiter=%2F", "HEAD /b/d%2fa", "HEAD /b/d%2fb"},
       kCutHeaders + " - 2 of 4 selected objects were not tried.\n"},
      {"setacl",
       Command_setacl,
       {"setacl", "b/d/*", "-cacl:private"},
       {Listing({"d/a", "d/b", "d/c"}), CutAfter(Fixed("200 OK"), "200 OK\r\n")},
       0,
       1,
       {"GET /b/?prefix=d%2f&delimiter=%2F", "PUT /b/d%2fa?acl"},
       kCutHeaders + " - 2 of 3 selected objects were not tried.\n"},
  };
  for (const Case& c : cases) Check(c);
}

// The same with the fetches on worker threads: no object gets a new list.
TEST_F(ReplyDependentCommands, AclConditionOnWorkerThreadsChangesNothing) {
  loopback::Server server({Listing({"d/a", "d/b", "d/c"})}, Fixed("200 OK"));
  Use(server);
  client.SetRetry(0, 0, nullptr);
  testing::internal::CaptureStdout();
  const int status = Command_setacl({"setacl", "b/d/*", "-cacl:public-read", "-cond:s3_acl == ''"},
                                    client, nullptr);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 1) << out;
  for (const loopback::Request& request : server.Requests()) {
    EXPECT_EQ(request.method, "GET") << request.target;
  }
  EXPECT_NE(out.find("instead of an AccessControlPolicy document."), std::string::npos) << out;
}

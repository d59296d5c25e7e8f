#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "loopback_client.hpp"
#include "unit/s3client/replaced_source_replies.hpp"

// A copy conditioned on the ETag read names it in the standard header and in
// RGW's own. A gateway that refuses a header it does not know gets the copy
// once more without the header its refusal names (a 400 or a 501); a 501
// naming none, without RGW's header, then without any condition; a front
// end's own page (an empty 403 among them), without RGW's header only. A
// header whose copy went through once it was left out is not sent again to
// that endpoint in the run: at once after a refusal that named it or a 501;
// after a page naming none, which may be one event (a rate limiter, a proxy
// dropping the body of RGW's AccessDenied), only once the same page met a
// later copy too. A copy refused however it is sent is that copy's refusal,
// and teaches nothing.

namespace {

// The line at verbosity 2 telling that RGW's header is left out from now on.
std::string LeftOutLine(const loopback::Server& server) {
  return "## The service at " + server.Endpoint() +
         " refused a copy that carried x-amz-copy-if-match and took it without: the copies sent "
         "to it go without x-amz-copy-if-match from now on.\n";
}

using loopback::Fixed;
using replaced_source::CopiedAs;
using replaced_source::kOtherMd5;
using replaced_source::kReadMd5;

const std::string kSource = "x-amz-copy-source-if-match";
const std::string kRgw = "x-amz-copy-if-match";

loopback::Reply ErrorReply(const std::string& status, const std::string& code,
                           const std::string& message, const std::string& argument = "") {
  std::string body = "<Error><Code>" + code + "</Code><Message>" + message + "</Message>";
  if (!argument.empty()) body += "<ArgumentName>" + argument + "</ArgumentName>";
  return Fixed(status, body + "</Error>");
}

const loopback::Reply kNotImplemented =
    ErrorReply("501 Not Implemented", "NotImplemented",
               "A header you provided implies functionality that is not implemented");

// A front end's own pages (HAProxy's) refusing a request by its rules.
const loopback::Reply kFrontEndPage400 = Fixed("400 Bad request",
                                               "<html><body><h1>400 Bad request</h1>\nYour browser "
                                               "sent an invalid request.\n</body></html>\n");
const loopback::Reply kFrontEndPage403 =
    Fixed("403 Forbidden",
          "<html><body><h1>403 Forbidden</h1>\nRequest forbidden by administrative "
          "rules.\n</body></html>\n");
// A 403 whose body a proxy dropped (RGW's own AccessDenied, say).
const loopback::Reply kEmpty403 = Fixed("403 Forbidden");

// The condition headers a request carried, as a row names them.
std::string ConditionOf(const loopback::Request& request) {
  const bool source = request.headers.count(kSource) > 0;
  const bool rgw = request.headers.count(kRgw) > 0;
  if (source && rgw) return "both";
  if (source) return "standard";
  return rgw ? "rgw" : "none";
}

// What a service behind a gateway answers: the gateway refuses any request
// that carries one of `refused` (every copy, with "x-amz-copy-source"), the
// service reads the object with kReadMd5 and copies it, or, when `replaced`,
// honours the standard condition over another writer's object.
loopback::Reply Gateway(std::vector<std::string> refused, loopback::Reply refusal,
                        bool replaced = false) {
  return [=](const loopback::Request& request) {
    for (const std::string& name : refused) {
      if (request.headers.count(name) > 0) return refusal(request);
    }
    if (request.method == "HEAD") {
      return Fixed("200 OK", "", "ETag: \"" + kReadMd5 + "\"\r\nx-amz-meta-a: 1\r\n")(request);
    }
    if (replaced && request.headers.count(kSource) > 0) {
      return ErrorReply("412 Precondition Failed", "PreconditionFailed",
                        "At least one of the pre-conditions you specified did not hold")(request);
    }
    return CopiedAs(replaced ? kOtherMd5 : kReadMd5)(request);
  };
}

struct CopyCondition : LoopbackClient {
  // setmeta of the key: its HEAD, then its copies; what each copy carried,
  // and the status the change ended with.
  std::pair<std::vector<std::string>, int32_t> SetMeta(loopback::Server& server,
                                                       const std::string& key) {
    const std::size_t before = server.Requests().size();
    AWS_RESULT_DATA result;
    client.SetObjectMetadata("bkt", key, {"x-amz-meta-a:2"}, false, false, result);
    std::vector<std::string> copies;
    const std::vector<loopback::Request> requests = server.Requests();
    for (std::size_t i = before; i < requests.size(); ++i) {
      if (requests[i].method != "PUT") continue;
      EXPECT_EQ(requests[i].headers.at("x-amz-copy-source"), "/bkt/" + key);
      for (const std::string& name : {kSource, kRgw}) {
        if (requests[i].headers.count(name) > 0) {
          EXPECT_EQ(requests[i].headers.at(name), "\"" + kReadMd5 + "\"");
        }
      }
      copies.push_back(ConditionOf(requests[i]));
    }
    return {copies, result.status_code};
  }
};

}  // namespace

TEST_F(CopyCondition, ARefusedHeaderIsLeftOutAndOnlyOneLeftOutOfACopyThatWentIsRemembered) {
  using Copies = std::vector<std::string>;
  const struct {
    const char* what;
    loopback::Reply service;
    Copies first;
    int32_t first_status;
    Copies next;
    int32_t next_status;
  } rows[] = {
      {"501 to RGW's header",
       Gateway({kRgw}, kNotImplemented),
       {"both", "standard"},
       200,
       {"standard"},
       200},
      {"400 naming RGW's header in its message",
       Gateway({kRgw}, ErrorReply("400 Bad Request", "InvalidArgument",
                                  "Unsupported header 'X-Amz-Copy-If-Match' received")),
       {"both", "standard"},
       200,
       {"standard"},
       200},
      {"400 naming RGW's header as its argument",
       Gateway({kRgw}, ErrorReply("400 Bad Request", "InvalidArgument", "Invalid Argument", kRgw)),
       {"both", "standard"},
       200,
       {"standard"},
       200},
      {"400 of a gateway's own page naming RGW's header",
       Gateway({kRgw}, Fixed("400 Bad Request", "unknown header: x-amz-copy-if-match\n")),
       {"both", "standard"},
       200,
       {"standard"},
       200},
      {"501 to both headers",
       Gateway({kRgw, kSource}, kNotImplemented),
       {"both", "standard", "none"},
       200,
       {"none"},
       200},
      {"400 naming the standard header, 501 to RGW's",
       [](const loopback::Request& request) {
         if (request.headers.count(kSource) > 0 && request.headers.count(kRgw) == 0) {
           return ErrorReply("400 Bad Request", "InvalidArgument", "Invalid Argument",
                             kSource)(request);
         }
         return Gateway({kRgw}, kNotImplemented)(request);
       },
       {"both", "standard", "none"},
       200,
       {"none"},
       200},
      // An encrypting RGW refuses every copy of an encrypted object.
      {"501 to every copy",
       Gateway({"x-amz-copy-source"}, kNotImplemented),
       {"both", "standard", "none"},
       501,
       {"both", "standard", "none"},
       501},
      {"400 naming another header",
       Gateway({kRgw}, ErrorReply("400 Bad Request", "InvalidArgument", "Invalid Argument",
                                  "x-amz-copy-source")),
       {"both"},
       400,
       {"both"},
       400},
      {"400 naming the standard header as its argument",
       Gateway({kSource},
               ErrorReply("400 Bad Request", "InvalidArgument", "Invalid Argument", kSource)),
       {"both", "rgw"},
       200,
       {"rgw"},
       200},
      {"501 naming the standard header",
       Gateway({kSource}, ErrorReply("501 Not Implemented", "NotImplemented",
                                     "x-amz-copy-source-if-match is not implemented")),
       {"both", "rgw"},
       200,
       {"rgw"},
       200},
      {"a front end's own 400 page to RGW's header",
       Gateway({kRgw}, kFrontEndPage400),
       {"both", "standard"},
       200,
       {"both", "standard"},
       200},
      {"a front end's own 403 page to RGW's header",
       Gateway({kRgw}, kFrontEndPage403),
       {"both", "standard"},
       200,
       {"both", "standard"},
       200},
      {"an empty 403 to RGW's header",
       Gateway({kRgw}, kEmpty403),
       {"both", "standard"},
       200,
       {"both", "standard"},
       200},
      // Only RGW's header is left out for a page that names none.
      {"a front end's own page to either header",
       Gateway({kRgw, kSource}, kFrontEndPage400),
       {"both", "standard"},
       400,
       {"both", "standard"},
       400},
      // The service's own refusal is its answer to the copy.
      {"403 AccessDenied to RGW's header",
       Gateway({kRgw}, ErrorReply("403 Forbidden", "AccessDenied", "Access Denied")),
       {"both"},
       403,
       {"both"},
       403},
      // The standard condition judged and failed: the copy did not go.
      {"501 to RGW's header, the standard one failed",
       Gateway({kRgw}, kNotImplemented, true),
       {"both", "standard"},
       412,
       {"both", "standard"},
       412},
  };
  for (const auto& row : rows) {
    loopback::Server server({}, row.service);
    Use(server);
    const auto [first, first_status] = SetMeta(server, "k1");
    EXPECT_EQ(first, row.first) << row.what;
    EXPECT_EQ(first_status, row.first_status) << row.what;
    const auto [next, next_status] = SetMeta(server, "k2");
    EXPECT_EQ(next, row.next) << row.what;
    EXPECT_EQ(next_status, row.next_status) << row.what;
  }
}

// What was learnt holds for the endpoint it was learnt from: a copy to
// another one names both headers.
TEST_F(CopyCondition, ARefusalLearntHoldsForItsEndpointOnly) {
  loopback::Server gateway({}, Gateway({kRgw}, kNotImplemented));
  loopback::Server service({}, Gateway({}, nullptr));
  Use(gateway);
  EXPECT_EQ(SetMeta(gateway, "k1").first, (std::vector<std::string>{"both", "standard"}));
  Use(service);
  EXPECT_EQ(SetMeta(service, "k1").first, (std::vector<std::string>{"both"}));
  Use(gateway);
  EXPECT_EQ(SetMeta(gateway, "k2").first, (std::vector<std::string>{"standard"}));
}

// At verbosity 2 the header left out is told once, when it is learnt.
TEST_F(CopyCondition, AHeaderLeftOutIsToldOnceAtVerbosityTwo) {
  loopback::Server server({}, Gateway({kRgw}, kNotImplemented));
  Use(server);
  client.SetVerbosity(2);
  const std::string line = LeftOutLine(server);
  testing::internal::CaptureStdout();
  SetMeta(server, "k1");
  SetMeta(server, "k2");
  const std::string out = testing::internal::GetCapturedStdout();
  std::size_t count = 0;
  for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 1u) << out;
}

namespace {

using CopiesOfRun = std::vector<std::vector<std::string>>;

// A gateway that answers the n-th copy carrying RGW's header with
// refusals[n] (nullptr lets it through), and serves the rest as Gateway
// does.
loopback::Reply Refusing(std::vector<loopback::Reply> refusals) {
  auto carried = std::make_shared<std::size_t>(0);
  return [=](const loopback::Request& request) {
    if (request.method == "PUT" && request.headers.count(kRgw) > 0) {
      const std::size_t n = (*carried)++;
      if (n < refusals.size() && refusals[n]) return refusals[n](request);
    }
    return Gateway({}, nullptr)(request);
  };
}

}  // namespace

// A page that names no header leaves RGW's out of the copy it met; later
// copies go without it only once the same page met a later copy too, which
// went through without it as well, no copy carrying it going through in
// between. The line at verbosity 2 comes then, once.
TEST_F(CopyCondition, APageNamingNoHeaderIsRememberedOnlyWhenItMetASecondCopy) {
  const CopiesOfRun met_twice = {{"both", "standard"}, {"both", "standard"}, {"standard"}};
  const struct {
    const char* what;
    std::vector<loopback::Reply> refusals;  // of the copies carrying RGW's header, in turn
    CopiesOfRun copies;                     // what each setmeta's copies carried
    std::size_t told_after;                 // the setmeta after which the line comes (0: none)
  } rows[] = {
      {"a front end's own 400 page, every time",
       {kFrontEndPage400, kFrontEndPage400},
       met_twice,
       2},
      {"a front end's own 403 page, every time",
       {kFrontEndPage403, kFrontEndPage403},
       met_twice,
       2},
      {"an empty 403, every time", {kEmpty403, kEmpty403}, met_twice, 2},
      {"an empty 403 once, then a copy carrying the header goes through, then an empty 403 twice",
       {kEmpty403, nullptr, kEmpty403, kEmpty403},
       {{"both", "standard"}, {"both"}, {"both", "standard"}, {"both", "standard"}, {"standard"}},
       4},
      {"an empty 403, then another page twice",
       {kEmpty403, kFrontEndPage403, kFrontEndPage403},
       {{"both", "standard"}, {"both", "standard"}, {"both", "standard"}, {"standard"}},
       3},
      {"an empty 403 once", {kEmpty403}, {{"both", "standard"}, {"both"}, {"both"}}, 0},
  };
  for (const auto& row : rows) {
    loopback::Server server({}, Refusing(row.refusals));
    Use(server);
    client.SetVerbosity(2);
    const std::string line = LeftOutLine(server);
    for (std::size_t i = 0; i < row.copies.size(); ++i) {
      testing::internal::CaptureStdout();
      const auto [copies, status] = SetMeta(server, "k" + std::to_string(i + 1));
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(copies, row.copies[i]) << row.what << ", setmeta " << i + 1;
      EXPECT_EQ(status, 200) << row.what << ", setmeta " << i + 1;
      EXPECT_EQ(out.find(line) != std::string::npos, i + 1 == row.told_after)
          << row.what << ", setmeta " << i + 1 << "\n"
          << out;
    }
  }
}

namespace {

// RGW, which judges only its own header, behind a proxy that drops the body
// of one refusal: its object was uploaded in parts and grants AllUsers READ;
// its first copy is answered 403 with no body. Right after the second HEAD
// another writer's object (a plain MD5) takes the key.
struct RacedRgw {
  std::size_t heads = 0;
  std::size_t copies = 0;
  std::string etag = "0123456789abcdef0123456789abcdef-2";
};

loopback::Reply Raced(std::shared_ptr<RacedRgw> rgw) {
  return [rgw](const loopback::Request& request) {
    if (request.method == "HEAD") {
      const std::string head = Fixed("200 OK", "", "ETag: \"" + rgw->etag + "\"\r\n")(request);
      if (++rgw->heads == 2) rgw->etag = kOtherMd5;
      return head;
    }
    if (request.target.ends_with("?acl")) {
      return Fixed("200 OK", request.method == "GET" ? replaced_source::kPublicRead : "")(request);
    }
    if (++rgw->copies == 1) return kEmpty403(request);
    const auto condition = request.headers.find(kRgw);
    if (condition != request.headers.end() && condition->second != "\"" + rgw->etag + "\"") {
      return ErrorReply("412 Precondition Failed", "PreconditionFailed",
                        "At least one of the pre-conditions you specified did not hold")(request);
    }
    return CopiedAs(rgw->etag)(request);
  };
}

}  // namespace

// One empty 403 let through once leaves the next copy conditioned: another
// writer's object put in the key between setmeta's HEAD and its copy is
// refused by RGW (412), and gets nothing.
TEST_F(CopyCondition, OneEmptyRefusalLeavesTheNextCopyConditioned) {
  const auto rgw = std::make_shared<RacedRgw>();
  const std::string read = rgw->etag;
  loopback::Server server({}, Raced(rgw));
  Use(server);
  AWS_RESULT_DATA first;
  client.SetObjectMetadata("bkt", "k", {"x-amz-meta-a:2"}, false, true, first);
  ASSERT_FALSE(first.RequestFailure()) << first.GetErrorText();
  const std::size_t before = server.Requests().size();
  AWS_RESULT_DATA second;
  client.SetObjectMetadata("bkt", "k", {"x-amz-meta-a:3"}, false, true, second);
  const std::vector<loopback::Request> requests = server.Requests();
  std::vector<std::string> sent;
  for (std::size_t i = before; i < requests.size(); ++i) {
    sent.push_back(requests[i].method + " " + requests[i].target);
    if (requests[i].headers.count("x-amz-copy-source") == 0) continue;
    EXPECT_EQ(ConditionOf(requests[i]), "both");
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"HEAD /bkt/k", "GET /bkt/k?acl", "PUT /bkt/k",
                                            "HEAD /bkt/k"}));
  EXPECT_EQ(second.status_code, 412);
  EXPECT_TRUE(second.other_object);
  EXPECT_EQ(second.GetErrorText(),
            replaced_source::kPreconditionFailed +
                "bkt/k holds another writer's object now, not the object read: its ETag is no "
                "longer '" +
                read +
                "', and the service refused the copy onto itself for that. It was not copied, "
                "and it was not given the ACL the object read had. That ACL: " +
                replaced_source::kPublicRead);
}

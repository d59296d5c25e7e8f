#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "loopback_client.hpp"
#include "unit/s3client/replaced_source_replies.hpp"

// A copy conditioned on the ETag read names it in the standard header and in
// RGW's own. A gateway that refuses a header it does not know gets the copy
// once more without the header its refusal names (a 400 or a 501); a 501
// naming none, without RGW's header, then without any condition; a front
// end's own page, without RGW's header only. A header whose copy went through
// once it was left out is not sent again to that endpoint in the run. A copy
// refused however it is sent is that copy's refusal, and teaches nothing.

namespace {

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
       {"standard"},
       200},
      {"a front end's own 403 page to RGW's header",
       Gateway({kRgw}, kFrontEndPage403),
       {"both", "standard"},
       200,
       {"standard"},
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
  const std::string line = "## The service at " + server.Endpoint() +
                           " refused a copy that carried x-amz-copy-if-match and took it "
                           "without: the copies sent to it go without x-amz-copy-if-match from "
                           "now on.\n";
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

#include "s3client/copy_kept_headers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/algorithm/string/case_conv.hpp>
#include <map>
#include <utility>
#include <vector>

#include "loopback_client.hpp"

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// What front ends add to every reply (Caddy's Alt-Svc over HTTPS, HSTS, a
// proxy's Via, CORS, cookies, a cache's Age, nginx's add_header), and what
// describes the reply or the object's state rather than the object.
const Headers kForeign = {
    {"Alt-Svc", "h3=\":443\"; ma=2592000"},
    {"Strict-Transport-Security", "max-age=31536000"},
    {"Via", "1.1 Caddy"},
    {"Vary", "Origin"},
    {"Access-Control-Allow-Origin", "*"},
    {"Set-Cookie", "session=1; Path=/"},
    {"Age", "12"},
    {"X-Frame-Options", "DENY"},
    {"x-amz-version-id", "v7"},
    {"x-amz-tagging-count", "2"},
    {"x-amz-mp-parts-count", "2"},
    {"x-amz-acl", "public-read"},
    {"x-amz-grant-read", "uri=\"http://acs.amazonaws.com/groups/global/AllUsers\""},
    {"x-rgw-object-type", "Normal"},
    {"Keep-Alive", "timeout=5"},
};

// What S3 keeps with an object, each of which a copy carries over.
const Headers kKept = {
    {"Content-Type", "text/x-demo"},
    {"Cache-Control", "max-age=60"},
    {"Content-Disposition", "attachment; filename=\"a.txt\""},
    {"Content-Encoding", "gzip"},
    {"Content-Language", "de"},
    {"Expires", "Thu, 01 Jan 2037 00:00:00 GMT"},
    {"x-amz-website-redirect-location", "/b.html"},
    {"x-amz-storage-class", "STANDARD_IA"},
    {"x-amz-server-side-encryption", "aws:kms"},
    {"x-amz-server-side-encryption-aws-kms-key-id", "key-1"},
    {"x-amz-server-side-encryption-bucket-key-enabled", "true"},
    {"x-amz-object-lock-mode", "GOVERNANCE"},
    {"x-amz-object-lock-retain-until-date", "2037-01-01T00:00:00.000Z"},
    {"x-amz-object-lock-legal-hold", "OFF"},
    {"x-amz-meta-owner", "ann"},
};

std::string Lower(const std::string& name) {
  return boost::algorithm::to_lower_copy(name);
}

// Each word capitalised, the rest in lower case, as servers written in Go
// (Caddy) write every name: "Etag", "X-Amz-Meta-Owner".
std::string Capitalised(const std::string& name) {
  std::string spelled = Lower(name);
  for (size_t i = 0; i < spelled.size(); ++i) {
    if (i == 0 || spelled[i - 1] == '-') spelled[i] = static_cast<char>(toupper(spelled[i]));
  }
  return spelled;
}

std::string Upper(const std::string& name) {
  return boost::algorithm::to_upper_copy(name);
}

std::string AsIs(const std::string& name) {
  return name;
}

}  // namespace

// A reply's header goes back with a copy only when S3 keeps it with the
// object, whatever its letter case.
TEST(CopyKeptHeaders, OnlyWhatTheObjectKeepsGoesBack) {
  for (std::string (*spelled)(const std::string&) : {AsIs, Lower, Upper, Capitalised}) {
    for (const auto& [name, value] : kForeign) {
      EXPECT_FALSE(CopyCarriesReplyHeader(spelled(name))) << spelled(name);
    }
    for (const auto& [name, value] : kKept) {
      EXPECT_TRUE(CopyCarriesReplyHeader(spelled(name))) << spelled(name);
    }
  }
  for (const char* name : {"x-amz-meta-", "ETag", "Content-Length", "Last-Modified", "Date",
                           "x-amz-tagging", "x-amz-server-side-encryptionx", "Content-MD5"}) {
    EXPECT_FALSE(CopyCarriesReplyHeader(name)) << name;
  }
}

// One name in two letter cases in one reply goes back once.
TEST(CopyKeptHeaders, EachNameOnce) {
  const HeaderMap reply{{"Content-Type", "a"}, {"content-type", "b"}, {"Alt-Svc", "h3"}};
  EXPECT_EQ(CopyKeptHeaders(reply), (HeaderMap{{"Content-Type", "a"}}));
}

using CopyKeptHeadersSent = LoopbackClient;

// setmeta's copy onto itself (and so the copies after a multipart upload,
// which go the same way) sends back each header the object keeps, once, and
// nothing a front end added to the HEAD reply: a front end that drops such a
// header from the request on its way would leave a signature that no longer
// matches. Names in any letter case, Signature V4 and V2.
TEST_F(CopyKeptHeadersSent, TheCopySendsBackOnlyWhatTheObjectKeeps) {
  const struct {
    const char* what;
    std::string (*spelled)(const std::string&);
    bool v4;
  } rows[] = {
      {"as written, V4", AsIs, true},         {"as written, V2", AsIs, false},
      {"lower case, V4", Lower, true},        {"upper case, V4", Upper, true},
      {"capitalised, V4", Capitalised, true}, {"capitalised, V2", Capitalised, false},
  };
  for (const auto& row : rows) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n";
    head += row.spelled("ETag") + ": \"abc\"\r\n";
    head += row.spelled("Last-Modified") + ": Tue, 02 Jan 2026 03:04:05 GMT\r\n";
    for (const Headers* headers : {&kForeign, &kKept}) {
      for (const auto& [name, value] : *headers) head += row.spelled(name) + ": " + value + "\r\n";
    }
    head += "\r\n";
    loopback::Server server(
        {[head](const loopback::Request&) { return head; },
         loopback::Fixed("200 OK",
                         "<CopyObjectResult><ETag>&quot;n&quot;</ETag></CopyObjectResult>")});
    Use(server);
    if (row.v4) UseV4();
    AWS_RESULT_DATA result;
    client.SetObjectMetadata("bkt", "k", {"x-amz-meta-n:2"}, false, false, result);
    EXPECT_TRUE(result.RequestSuccess()) << row.what << ": " << result.GetErrorText();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u) << row.what;
    std::map<std::string, std::vector<std::string>> sent;  // lower-case name -> values
    for (const std::string& line : requests[1].header_lines) {
      const size_t colon = line.find(':');
      const size_t value = std::min(line.find_first_not_of(' ', colon + 1), line.size());
      sent[Lower(line.substr(0, colon))].push_back(line.substr(value));
    }
    for (const auto& [name, value] : kForeign) {
      EXPECT_EQ(sent.count(Lower(name)), 0u) << row.what << ": sent back " << name;
    }
    for (const auto& [name, value] : kKept) {
      EXPECT_EQ(sent[Lower(name)], std::vector<std::string>{value}) << row.what << ": " << name;
    }
    EXPECT_EQ(sent["x-amz-meta-n"], std::vector<std::string>{"2"}) << row.what;
  }
}

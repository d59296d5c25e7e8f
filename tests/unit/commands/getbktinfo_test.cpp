#include "commands/getbktinfo.hpp"

#include <gtest/gtest.h>

#include "s3client/aws_client.hpp"
#include "unit/s3client/loopback_http_server.hpp"

namespace {

// The client sends to the scripted server, path style, over plain HTTP.
void UseServer(AWS& client, const loopback::Server& server) {
  client.SetProtocol("http://");
  client.SetEndPoint(server.Endpoint());
  client.SetUsePathStyle(true);
  client.SetProxyServer("direct");
}

}  // namespace

TEST(GetBktInfoTest, RepliesArePrettyPrintedOrLeftAlone) {
  const struct {
    const char* body;
    bool is_json;
    bool ok;
    const char* expected;
  } cases[] = {
      {"<VersioningConfiguration><Status>Enabled</Status></VersioningConfiguration>", false, true,
       "{\n    \"VersioningConfiguration\": {\n        \"Status\": \"Enabled\"\n    }\n}\n"},
      {"<VersioningConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\" a=\"1\">"
       "<Status>Enabled</Status>"
       "</VersioningConfiguration>",
       false, true,
       "{\n    \"VersioningConfiguration\": {\n        \"<xmlattr>\": {\n            \"xmlns\": "
       "\"http:\\/\\/s3.amazonaws.com\\/doc\\/2006-03-01\\/\",\n            \"a\": \"1\"\n        "
       "},\n        \"Status\": \"Enabled\"\n    }\n}\n"},
      {"{\"Version\":\"2012-10-17\"}", true, true, "{\n    \"Version\": \"2012-10-17\"\n}\n"},
      {"<Unclosed><Status>", false, false, ""},
      {"{\"Version\":", true, false, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(PrettyPrintSubResource(c.body, c.is_json, out), c.ok) << c.body;
    if (c.ok) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

TEST(GetBktInfoTest, AbortStopsTheRemainingSubResources) {
  AWS client("AKID", "SECRET", "");
  // Esc arrives while the first sub-resource is on its way: the server
  // presses it when the request has come, and never answers.
  loopback::Server server({[&client](const loopback::Request&) {
    client.SetAbortFlag(true);
    return loopback::kStall;
  }});
  UseServer(client, server);
  testing::internal::CaptureStdout();
  const int status = Command_getbktinfo({"getbktinfo", "bucket"}, client, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(out.find("bucket: com_err:42 - request aborted"), std::string::npos) << out;
  EXPECT_EQ(out.find("bucket : cors"), std::string::npos) << out;
}

// RGW answers sub-resources it does not know with the bucket's listing: the
// command says so and fails instead of printing the listing as the setting.
TEST(GetBktInfoTest, ListingInsteadOfTheConfigurationFails) {
  const std::string listing =
      "<ListBucketResult><Name>bucket</Name><Contents><Key>secret-plans.txt</Key></Contents>"
      "</ListBucketResult>";
  // Sub-resources go out in table order: versioning, then accelerate.
  loopback::Server server({loopback::Fixed("200 OK", "<VersioningConfiguration/>"),
                           loopback::Fixed("200 OK", listing)});
  AWS client("AKID", "SECRET", "");
  UseServer(client, server);
  testing::internal::CaptureStdout();
  const int status =
      Command_getbktinfo({"getbktinfo", "bucket", "-accelerate", "-versioning"}, client, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_NE(out.find("bucket : accelerate\nbucket: file_err:1465 - The service did not return the "
                     "accelerate configuration: it sent a ListBucketResult document.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("secret-plans"), std::string::npos) << out;
  EXPECT_NE(out.find("\"VersioningConfiguration\""), std::string::npos) << out;
}

// A reply that is no XML document claims to be no other configuration: it is
// printed as it came, with or without -orig, and the command succeeds. A
// document of another kind still fails (see above).
TEST(GetBktInfoTest, ReplyThatIsNotXmlIsPrintedAsReceived) {
  const struct {
    const char* body;
    const char* printed;
  } replies[] = {
      {"<CORSConfiguration><CORSRule>", "<CORSConfiguration><CORSRule>"},
      {"cors is not configured\r\n", "cors is not configured\r\n"},
      {"<CORSConfiguration>&nope;</CORSConfiguration>",
       "<CORSConfiguration>&nope;</CORSConfiguration>"},
      {"bell\x07", "bell\\x07"},
      {"", ""},
  };
  for (const auto& reply : replies) {
    for (const bool orig : {false, true}) {
      loopback::Server server({loopback::Fixed("200 OK", reply.body)});
      AWS client("AKID", "SECRET", "");
      UseServer(client, server);
      CommandArgs args = {"getbktinfo", "bucket", "-cors"};
      if (orig) args.push_back("-orig");
      testing::internal::CaptureStdout();
      const int status = Command_getbktinfo(args, client, nullptr);
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(status, 0) << reply.body << " " << orig;
      ASSERT_EQ(server.Requests().size(), 1u);
      EXPECT_EQ(out,
                "Press 'Esc' to stop ...\nbucket : cors\n" + std::string(reply.printed) + "\n\n")
          << reply.body << " " << orig;
    }
  }
}

#include "commands/getbktinfo.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "s3client/aws_client.hpp"
#include "unit/s3client/loopback_http_server.hpp"

TEST(GetBktInfoTest, RepliesArePrettyPrintedOrLeftAlone) {
  const struct {
    const char* body;
    bool is_json;
    bool ok;
    const char* expected;
  } cases[] = {
      {"<VersioningConfiguration><Status>Enabled</Status></VersioningConfiguration>", false, true,
       "{\n    \"VersioningConfiguration\": {\n        \"Status\": \"Enabled\"\n    }\n}\n"},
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
  loopback::Server server({[](const loopback::Request&) { return loopback::kStall; }});
  AWS client("AKID", "SECRET", "");
  client.SetProtocol("http");
  client.SetEndPoint(server.Endpoint());
  client.SetUsePathStyle(true);
  client.SetProxyServer("direct");
  // Esc arrives while the first sub-resource is on its way.
  std::thread escape([&client] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client.SetAbortFlag(true);
  });
  testing::internal::CaptureStdout();
  const int status = Command_getbktinfo({"getbktinfo", "bucket"}, client, nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  escape.join();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_NE(out.find("bucket: com_err:42 - request aborted"), std::string::npos) << out;
  EXPECT_EQ(out.find("bucket : cors"), std::string::npos) << out;
}

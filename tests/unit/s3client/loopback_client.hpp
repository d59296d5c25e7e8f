#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loopback_http_server.hpp"
#include "s3client/aws_client.hpp"

// A client speaking plain HTTP, path style, to a loopback server; V2 unless a
// signing region is set.
struct LoopbackClient : ::testing::Test {
  AWS client{"AKID", "SECRET", ""};

  void SetUp() override {
    client.SetProtocol("http://");
    client.SetProxyServer("direct");
    client.SetUsePathStyle(true);
  }
  void Use(const loopback::Server& server) { client.SetEndPoint(server.Endpoint()); }
  void UseV4() { client.SetRegion("us-east-1"); }

  // Sends one request for the object bkt/k to the server; its result.
  AWS_RESULT_DATA SendToObject(const loopback::Server& server, AWS_IO& io,
                               const std::string& method);
};

// Points a client of the test's own at a loopback endpoint: plain HTTP, path
// style, no proxy, Signature V4 for us-east-1.
void PointAtLoopback(AWS& client, const std::string& endpoint);

// The SHA-256 of a text in lower-case hexadecimal, as V4 sends it.
std::string Sha256OfText(const std::string& text);

// A ListBucketResult page: keys (size 1 each unless sizes are given), common
// prefixes, the truncation flag and an optional NextMarker.
std::string ListPage(const std::vector<std::string>& keys,
                     const std::vector<std::string>& prefixes = {}, bool truncated = false,
                     const std::string& next_marker = "", const std::vector<uint64_t>& sizes = {});

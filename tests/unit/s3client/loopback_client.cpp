/*
 * Helpers that aim the S3 client at a loopback server and build listing documents for scripted
 * replies. PointAtLoopback sets up a caller's own client the way the LoopbackClient fixture does,
 * and also sets a region, so its requests are signed with V4. SendToObject sends one request
 * through the fixture's client and returns the result recorded in io.
 */
#include "loopback_client.hpp"

#include "s3client/request_services.hpp"
#include "s3client/transport_io.hpp"

void PointAtLoopback(AWS& client, const std::string& endpoint) {
  client.SetProtocol("http://");
  client.SetEndPoint(endpoint);
  client.SetUsePathStyle(true);
  client.SetProxyServer("direct");
  client.SetRegion("us-east-1");
}

std::string Sha256OfText(const std::string& text) {
  return Sha256Hex(text);
}

std::string ListPage(const std::vector<std::string>& keys, const std::vector<std::string>& prefixes,
                     bool truncated, const std::string& next_marker,
                     const std::vector<uint64_t>& sizes) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult "
      "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Name>b</Name><IsTruncated>" +
      std::string(truncated ? "true" : "false") + "</IsTruncated>";
  // An empty marker leaves the NextMarker element out entirely instead of sending it empty.
  if (!next_marker.empty()) xml += "<NextMarker>" + next_marker + "</NextMarker>";
  for (size_t i = 0; i < keys.size(); ++i) {
    // Keys past the end of sizes get size 1, so keys {"a","b"} with sizes {7} list a at 7 bytes
    // and b at 1 byte.
    const uint64_t size = i < sizes.size() ? sizes[i] : 1;
    xml += "<Contents><Key>" + keys[i] +
           "</Key><LastModified>2026-01-02T03:04:05.000Z</LastModified><ETag>&quot;e" +
           std::to_string(i) + "&quot;</ETag><Size>" + std::to_string(size) +
           "</Size><StorageClass>STANDARD</StorageClass></Contents>";
  }
  for (const std::string& prefix : prefixes) {
    xml += "<CommonPrefixes><Prefix>" + prefix + "</Prefix></CommonPrefixes>";
  }
  return xml + "</ListBucketResult>";
}

AWS_RESULT_DATA LoopbackClient::SendToObject(const loopback::Server& server, AWS_IO& io,
                                             const std::string& method) {
  Use(server);
  // Send writes its outcome into io, so the returned value is whatever Send left in io.result_data
  // once it returned.
  client.Send(client.GetBucketURL("bkt") + "k", "bkt/k", method, io);
  return io.result_data;
}

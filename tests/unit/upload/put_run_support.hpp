#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "foundation/hashes.hpp"
#include "unit/s3client/loopback_http_server.hpp"
#include "unit/test_support/program_run.hpp"
#include "unit/test_support/temp_folder.hpp"
#include "unit/test_support/temp_home.hpp"

// The real program putting local files to a loopback server, for the tests
// of what put does with the replies it gets.
namespace put_run {

// Credentials, the loopback server's endpoint, the retry settings (none by
// default), then the puts, in one run.
inline test_support::ProgramRun Put(const test_support::TempHome& home, const std::string& endpoint,
                                    const std::vector<std::string>& puts,
                                    const std::string& retries = "-retry:0") {
  std::vector<std::string> arguments = {
      "-exit", "saveauth AKIDEXAMPLE secretsecretsecret",
      "setopt -endpoint:" + endpoint +
          " -protocol:http -usepathstyle:on -proxyserver:direct -region:us-east-1 " + retries};
  arguments.insert(arguments.end(), puts.begin(), puts.end());
  return test_support::RunProgram(CORVANTIS_PROGRAM_PATH, home.Path(), arguments);
}

inline test_support::ProgramRun Put(const test_support::TempHome& home, const std::string& endpoint,
                                    const std::string& put,
                                    const std::string& retries = "-retry:0") {
  return Put(home, endpoint, std::vector<std::string>{put}, retries);
}

inline test_support::ProgramRun Put(const test_support::TempHome& home,
                                    const loopback::Server& server, const std::string& put,
                                    const std::string& retries = "-retry:0") {
  return Put(home, server.Endpoint(), put, retries);
}

// A local folder with the given files (name, bytes).
struct LocalFiles {
  test_support::TempFolder folder{"corvantis-put"};
  explicit LocalFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, bytes] : files) std::ofstream(folder.Path() + "/" + name) << bytes;
  }
  std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
};

// Method and target of every request, in order.
inline std::vector<std::string> Sent(const std::vector<loopback::Request>& requests) {
  std::vector<std::string> sent;
  for (const loopback::Request& request : requests) {
    sent.push_back(request.method + " " + request.target);
  }
  return sent;
}

// ... of every request the server got.
inline std::vector<std::string> Sent(loopback::Server& server) {
  return Sent(server.Requests());
}

inline std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[16];
  return Hash2String(digest, CalculateMD5(digest, bytes.data(), bytes.size()));
}

// The ETag S3 gives an object of these bytes uploaded as one part.
inline std::string OnePartETag(const std::string& bytes) {
  unsigned char part[16];
  CalculateMD5(part, bytes.data(), bytes.size());
  unsigned char digest[16];
  return Hash2String(digest, CalculateMD5(digest, part, sizeof part)) + "-1";
}

// A HEAD reply for an object of `size` bytes with that ETag.
inline loopback::Reply Head(uint64_t size, const std::string& etag) {
  return [=](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
           "\r\nConnection: close\r\nETag: \"" + etag +
           "\"\r\nLast-Modified: Tue, 02 Jan 2026 03:04:05 GMT\r\n\r\n";
  };
}

// Answers a PUT with the MD5 of the bytes it received, as S3 does.
inline loopback::Reply EchoETag() {
  return [](const loopback::Request& request) {
    return "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\nETag: \"" +
           Md5Hex(request.body) + "\"\r\n\r\n";
  };
}

}  // namespace put_run

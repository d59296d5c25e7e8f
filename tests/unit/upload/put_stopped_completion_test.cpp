#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "unit/s3client/keep_alive_http_server.hpp"
#include "unit/test_support/time_factor.hpp"
#include "unit/upload/put_run_support.hpp"

// A put stopped (here by -stoponerror; Esc and Ctrl-C raise the same flag)
// after a file's last part is in but before its completion was sent sends
// none: the upload stays unfinished on the service, never aborted, for a
// later put to continue. The file is neither completed nor failed, and -move
// keeps it.

namespace {

using loopback::Fixed;
using loopback::Request;

const std::string kBytes = "hello";

std::string PathOf(const Request& request) {
  return request.target.substr(0, request.target.find('?'));
}

bool Has(const Request& request, const std::string& query) {
  return request.target.find(query) != std::string::npos;
}

// The service's side of a put of two one-part files on two threads. The
// first start is answered; the second is refused, but only once the client
// has read the reply to the first file's part and closed its connection: the
// stop then comes between that part and its completion.
class StopAfterFirstPart {
 public:
  loopback::Reply Reply() {
    return [this](const Request& request) { return Answer(request); };
  }
  void Attach(loopback::KeepAliveServer& server) { server_ = &server; }
  std::string FirstPath() {
    std::lock_guard<std::mutex> lock(mutex_);
    return first_;
  }

 private:
  std::string Answer(const Request& request) {
    if (request.method == "GET" && Has(request, "?uploads")) {
      return Fixed("200 OK",
                   "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>"
                   "</ListMultipartUploadsResult>")(request);
    }
    if (request.method == "POST" && Has(request, "?uploads")) return Start(request);
    if (request.method == "PUT" && Has(request, "partNumber=1&uploadId=U")) {
      return Fixed("200 OK", "", "ETag: \"" + put_run::Md5Hex(request.body) + "\"\r\n")(request);
    }
    if (request.method == "POST" && Has(request, "?uploadId=U")) {
      return Fixed("200 OK", "<CompleteMultipartUploadResult><ETag>&quot;" +
                                 put_run::OnePartETag(kBytes) +
                                 "&quot;</ETag></CompleteMultipartUploadResult>")(request);
    }
    return Fixed("500 Unexpected")(request);
  }

  std::string Start(const Request& request) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (first_.empty()) {
        first_ = PathOf(request);
        return Fixed("200 OK",
                     "<InitiateMultipartUploadResult><UploadId>U</UploadId>"
                     "</InitiateMultipartUploadResult>")(request);
      }
    }
    const std::string first = FirstPath();
    // The limit only keeps a broken run from hanging.
    server_->WaitForClose(
        [&](const Request& answered) {
          return answered.method == "PUT" && PathOf(answered) == first;
        },
        test_support::TimeLimit(60));
    return Fixed(
        "403 Forbidden",
        "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>")(request);
  }

  loopback::KeepAliveServer* server_ = nullptr;
  std::mutex mutex_;
  std::string first_;
};

}  // namespace

TEST(PutStoppedCompletion, NoCompletionIsSentOnceThePutIsStopped) {
  test_support::TempHome home;
  put_run::LocalFiles local({{"a.txt", kBytes}, {"b.txt", kBytes}});
  StopAfterFirstPart service;
  loopback::KeepAliveServer server(service.Reply());
  service.Attach(server);
  const test_support::ProgramRun run = put_run::Put(
      home, server.Endpoint(),
      "put " + local.folder.Path() + "/*.txt b/d/ -mul -t:2 -stoponerror -move -nomd5existcheck");
  const std::string first = service.FirstPath();
  ASSERT_FALSE(first.empty()) << run.output;
  const std::string name = first == "/b/d%2fa%2etxt" ? "a.txt" : "b.txt";
  EXPECT_EQ(run.exit_code, 1) << run.output;
  for (const Request& request : server.Received()) {
    EXPECT_FALSE(request.method == "POST" && Has(request, "?uploadId="))
        << "completion sent: " << request.target << "\n"
        << run.output;
    EXPECT_NE(request.method, "DELETE") << "upload aborted: " << request.target;
  }
  EXPECT_NE(run.output.find("Upload of b/d/" + name +
                            " not finalized: the put was stopped first. Its parts stay on S3 as "
                            "an unfinished upload, which a later put of the file can continue.\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Compl. Parts: 1 of 1 - In Progress: 0 - Err: 0\n"
                            "Compl. Files: 0 of 2 (5B of 10B) (50%) - Skip: 0 - Err: 1 (5B)\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Error finalizing"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(local.Path(name))) << "-move deleted " << name;
}

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>

#include "unit/s3client/keep_alive_http_server.hpp"
#include "unit/upload/put_run_support.hpp"

// A multipart start whose reply is lost after the service made the upload:
// the retry makes a second one. The put then aborts the upload the failed
// attempt made, and only that one: an older upload of the key and an upload
// of another key stay.

namespace {

using loopback::Fixed;

const std::string kKey = "/b/d%2fa%2etxt";

// The service's time, as it writes upload times.
std::string IsoTime(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(ms));
  return std::string(text) + fraction;
}

// The multipart side of a service holding the uploads of one bucket "b".
class FakeUploads {
 public:
  struct Upload {
    std::string key;
    std::string id;
    std::string initiated;
    std::string initiator = "me";
  };

  struct Behaviour {
    int cut_starts = 0;              // how many starts make their upload and lose the reply
    bool cut_at_first_byte = false;  // the reply lost whole, else inside its headers
    bool keep_alive = false;         // connections stay open between requests
    bool lists_initiators = true;
    bool aborts_fail = false;
  };

  // late: uploads that turn up once the first start arrives (other clients).
  FakeUploads(Behaviour behaviour, std::vector<Upload> late)
      : behaviour_(behaviour), late_(std::move(late)) {}

  loopback::Reply Reply() {
    return [this](const loopback::Request& request) { return Answer(request); };
  }

  std::vector<std::string> Ids() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::string> ids;
    for (const Upload& upload : uploads_) ids.push_back(upload.id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }

 private:
  std::string Response(const std::string& status, const std::string& body,
                       const std::string& headers = "") const {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           (behaviour_.keep_alive ? "" : "Connection: close\r\n") + headers + "\r\n" + body;
  }
  std::string Ok(const std::string& body, const std::string& headers = "") const {
    return Response("200 OK", body, headers);
  }

  std::string Answer(const loopback::Request& request) {
    std::lock_guard<std::mutex> guard(mutex_);
    const std::string& target = request.target;
    const size_t id_at = target.find("?uploadId=");
    const std::string id = id_at == std::string::npos ? "" : target.substr(id_at + 10);
    if (request.method == "GET" && target.rfind("/b/?uploads", 0) == 0) return List();
    if (request.method == "POST" && target == kKey + "?uploads") return Start();
    if (request.method == "PUT" && target.find("?partNumber=1&uploadId=") != std::string::npos) {
      part_ = request.body;
      return Ok("", "ETag: \"" + put_run::Md5Hex(part_) + "\"\r\n");
    }
    if (request.method == "POST" && target.rfind(kKey + "?uploadId=", 0) == 0 && Remove(id)) {
      return Ok("<CompleteMultipartUploadResult><ETag>&quot;" + put_run::OnePartETag(part_) +
                "&quot;</ETag></CompleteMultipartUploadResult>");
    }
    if (request.method == "DELETE" && behaviour_.aborts_fail) {
      return Response("500 Internal Server Error",
                      "<Error><Code>InternalError</Code><Message>m</Message></Error>");
    }
    if (request.method == "DELETE" && id_at != std::string::npos && Remove(id)) {
      return Response("204 No Content", "");
    }
    return Response("500 Unexpected", "");
  }

  std::string List() const {
    std::string body = "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>";
    for (const Upload& upload : uploads_) {
      const std::string initiator = behaviour_.lists_initiators
                                        ? "<Initiator><ID>" + upload.initiator +
                                              "</ID><DisplayName>d</DisplayName></Initiator>"
                                        : "";
      body += "<Upload><Key>" + upload.key + "</Key><UploadId>" + upload.id + "</UploadId>" +
              initiator + "<Initiated>" + upload.initiated + "</Initiated></Upload>";
    }
    return Ok(body + "</ListMultipartUploadsResult>");
  }

  std::string Start() {
    if (starts_++ == 0) uploads_.insert(uploads_.end(), late_.begin(), late_.end());
    const std::string id = "U" + std::to_string(starts_);
    uploads_.push_back({"d/a.txt", id, IsoTime(std::chrono::system_clock::now())});
    if (starts_ <= behaviour_.cut_starts) {
      // The client cannot know what the service did: the connection closes
      // before the reply, or inside its headers.
      return behaviour_.cut_at_first_byte ? "" : "HTTP/1.1 200 OK\r\nContent-Le";
    }
    return Ok("<InitiateMultipartUploadResult><UploadId>" + id +
              "</UploadId></InitiateMultipartUploadResult>");
  }

  bool Remove(const std::string& id) {
    const auto found = std::find_if(uploads_.begin(), uploads_.end(),
                                    [&](const Upload& upload) { return upload.id == id; });
    if (found == uploads_.end()) return false;
    uploads_.erase(found);
    return true;
  }

  std::mutex mutex_;
  Behaviour behaviour_;
  std::vector<Upload> late_;
  std::vector<Upload> uploads_;
  int starts_ = 0;
  std::string part_;
};

const std::string kPut = " b/d/ -mul -nomulmd5";

// What a put whose first start made U1 and lost its reply sends, up to the
// abort of U1 (the listing of the key's uploads after the start included).
const std::vector<std::string> kLostStartSent = {"GET /b/?uploads", "POST " + kKey + "?uploads",
                                                 "POST " + kKey + "?uploads",
                                                 "GET /b/?uploads&prefix=d%2fa%2etxt"};

std::vector<std::string> Then(std::vector<std::string> sent, const std::vector<std::string>& more) {
  sent.insert(sent.end(), more.begin(), more.end());
  return sent;
}

}  // namespace

TEST(PutStartRetry, UploadOfALostStartReplyIsAbortedAndNoOtherOne) {
  const auto now = std::chrono::system_clock::now();
  // Begun by others: the key's upload an hour before this put, another key's now.
  const std::vector<FakeUploads::Upload> late = {
      {"d/a.txt", "older", IsoTime(now - std::chrono::hours(1))},
      {"d/a.txt.bak", "other", IsoTime(now)}};
  const struct {
    const char* what;
    int cut_starts;
    std::vector<std::string> sent;
  } cases[] = {
      {"the first start's reply lost",
       1,
       {"GET /b/?uploads", "POST " + kKey + "?uploads", "POST " + kKey + "?uploads",
        "GET /b/?uploads&prefix=d%2fa%2etxt", "DELETE " + kKey + "?uploadId=U1",
        "PUT " + kKey + "?partNumber=1&uploadId=U2", "POST " + kKey + "?uploadId=U2"}},
      {"no reply lost",
       0,
       {"GET /b/?uploads", "POST " + kKey + "?uploads", "PUT " + kKey + "?partNumber=1&uploadId=U1",
        "POST " + kKey + "?uploadId=U1"}},
  };
  for (const auto& c : cases) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", std::string("hello")}});
    FakeUploads service({c.cut_starts}, late);
    loopback::Server server({}, service.Reply());
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ -mul -nomulmd5",
                     "-retry:1 -retrywait:0");
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.output;
    EXPECT_EQ(put_run::Sent(server), c.sent) << c.what << "\n" << run.output;
    EXPECT_EQ(service.Ids(), (std::vector<std::string>{"older", "other"})) << c.what;
  }
}

// The HTTP library sends a request again by itself, on a new connection, when
// the kept one it went on closes before the reply's first byte: the service
// saw two starts, and the upload of the first is aborted as for a start the
// put itself sent again.
TEST(PutStartRetry, StartSentAgainByTheTransportIsCleanedUp) {
  const std::vector<std::string> sent =
      Then(kLostStartSent,
           {"DELETE " + kKey + "?uploadId=U1", "PUT " + kKey + "?partNumber=1&uploadId=U2",
            "POST " + kKey + "?uploadId=U2"});
  for (const bool kept : {true, false}) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", std::string("hello")}});
    FakeUploads service({1, true, kept}, {});
    // On a kept connection no retry of the put's own is needed.
    const std::string retries = kept ? "-retry:0" : "-retry:1 -retrywait:0";
    std::vector<loopback::Request> received;
    test_support::ProgramRun run;
    if (kept) {
      loopback::KeepAliveServer server(service.Reply());
      run = put_run::Put(home, server.Endpoint(), "put " + local.Path("a.txt") + kPut, retries);
      received = server.Received();
    } else {
      loopback::Server server({}, service.Reply());
      run = put_run::Put(home, server, "put " + local.Path("a.txt") + kPut, retries);
      received = server.Requests();
    }
    EXPECT_EQ(run.exit_code, 0) << kept << "\n" << run.output;
    EXPECT_EQ(put_run::Sent(received), sent) << kept << "\n" << run.output;
    EXPECT_TRUE(service.Ids().empty()) << kept;
  }
}

// Only an upload of the account that made the start is aborted: another
// account's upload of the key, begun while the start ran, stays. Without
// initiators in the listing nothing is aborted; what may be left is told.
TEST(PutStartRetry, OnlyTheSameInitiatorsUploadIsAborted) {
  const auto now = std::chrono::system_clock::now();
  const std::vector<FakeUploads::Upload> late = {{"d/a.txt", "theirs", IsoTime(now), "another"}};
  const struct {
    const char* what;
    bool lists_initiators;
    std::vector<std::string> sent;
    std::vector<std::string> left;
    std::string printed;
  } cases[] = {
      {"initiators listed",
       true,
       Then(kLostStartSent,
            {"DELETE " + kKey + "?uploadId=U1", "PUT " + kKey + "?partNumber=1&uploadId=U2",
             "POST " + kKey + "?uploadId=U2"}),
       {"theirs"},
       "Finished"},
      {"no initiators listed",
       false,
       Then(kLostStartSent,
            {"PUT " + kKey + "?partNumber=1&uploadId=U2", "POST " + kKey + "?uploadId=U2"}),
       {"U1", "theirs"},
       "WARNING - A failed start attempt may have left the unfinished upload U1 of b/d/a.txt, "
       "which was not aborted (the service names no initiator of uploads). Remove it with: "
       "rmupl b -id:U1\n"},
  };
  for (const auto& c : cases) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", std::string("hello")}});
    FakeUploads::Behaviour behaviour{1};
    behaviour.lists_initiators = c.lists_initiators;
    FakeUploads service(behaviour, late);
    loopback::Server server({}, service.Reply());
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.Path("a.txt") + kPut, "-retry:1 -retrywait:0");
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.output;
    EXPECT_EQ(put_run::Sent(server), c.sent) << c.what << "\n" << run.output;
    EXPECT_EQ(service.Ids(), c.left) << c.what;
    EXPECT_NE(run.output.find(c.printed), std::string::npos) << c.what << "\n" << run.output;
  }
}

// An abort that fails after its retries leaves the upload: the put says
// which and how to remove it, and its own result stays.
TEST(PutStartRetry, FailedAbortOfALostStartsUploadIsReported) {
  test_support::TempHome home;
  put_run::LocalFiles local({{"a.txt", std::string("hello")}});
  FakeUploads::Behaviour behaviour{1};
  behaviour.aborts_fail = true;
  FakeUploads service(behaviour, {});
  loopback::Server server({}, service.Reply());
  const test_support::ProgramRun run =
      put_run::Put(home, server, "put " + local.Path("a.txt") + kPut, "-retry:1 -retrywait:0");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(put_run::Sent(server),
            Then(kLostStartSent,
                 {"DELETE " + kKey + "?uploadId=U1", "DELETE " + kKey + "?uploadId=U1",
                  "PUT " + kKey + "?partNumber=1&uploadId=U2", "POST " + kKey + "?uploadId=U2"}))
      << run.output;
  EXPECT_EQ(service.Ids(), std::vector<std::string>{"U1"});
  const std::string warning =
      "WARNING - A failed start attempt may have left the unfinished upload U1 of b/d/a.txt, "
      "which was not aborted (500 - InternalError - m). Remove it with: rmupl b -id:U1";
  EXPECT_NE(run.output.find(warning + "\n"), std::string::npos) << run.output;
  // Listed again among the warnings of the put's report.
  EXPECT_NE(run.output.find("Warnings"), std::string::npos) << run.output;
}

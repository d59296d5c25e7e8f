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
    int skewed_starts = 0;  // how many starts are refused for their time, making no upload
  };

  // late: uploads that turn up once the first start arrives (other clients),
  // begun then unless their time is given.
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
    if (starts_++ == 0) {
      for (Upload upload : late_) {
        if (upload.initiated.empty()) upload.initiated = IsoTime(std::chrono::system_clock::now());
        uploads_.push_back(upload);
      }
    }
    if (starts_ <= behaviour_.skewed_starts) {
      // The client's clock is 10 s behind: it corrects it and sends again.
      return Response("403 Forbidden",
                      "<Error><Code>RequestTimeTooSkewed</Code><Message>m</Message>"
                      "<RequestTime>Mon, 14 Dec 2026 10:00:00 GMT</RequestTime>"
                      "<ServerTime>2026-12-14T10:00:10Z</ServerTime></Error>");
    }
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

// Only uploads that can be the put's own are aborted: no more than starts
// were lost, none of another initiator where the service names initiators
// (as Amazon S3 does). Where it names one for every upload (Ceph RGW names
// the bucket's owner) or none, another client's upload of the key begun while
// the start was sent looks like the put's own: with more such uploads than
// lost starts none is aborted and each is named with the command that
// removes it. A start refused with a 4xx reply made no upload: nothing is
// looked for.
TEST(PutStartRetry, OnlyUploadsThatCanBeThePutsOwnAreAborted) {
  const FakeUploads::Upload theirs = {"d/a.txt", "theirs", "", "me"};
  const auto not_told = [](const std::string& id, int found, const std::string& lost) {
    return "WARNING - The unfinished upload " + id +
           " of b/d/a.txt may be one a failed start attempt left or another client's: " +
           std::to_string(found) +
           " uploads of the key other than the put's began while its start was sent, more than "
           "its " +
           lost +
           " can have made, so none was aborted. If it is not another client's, remove it with: "
           "rmupl b -id:" +
           id + "\n";
  };
  const std::vector<std::string> completed = {"PUT " + kKey + "?partNumber=1&uploadId=U2",
                                              "POST " + kKey + "?uploadId=U2"};
  const struct {
    const char* what;
    FakeUploads::Behaviour behaviour;
    std::vector<FakeUploads::Upload> late;
    std::vector<std::string> sent;
    std::vector<std::string> left;
    std::vector<std::string> printed;
  } cases[] = {
      {"another initiator's upload in the window",
       {1},
       {{"d/a.txt", "theirs", "", "another"}},
       Then(Then(kLostStartSent, {"DELETE " + kKey + "?uploadId=U1"}), completed),
       {"theirs"},
       {"Finished"}},
      {"one initiator for every upload, another client's in the window",
       {1},
       {theirs},
       Then(kLostStartSent, completed),
       {"U1", "theirs"},
       {not_told("theirs", 2, "1 lost attempt"), not_told("U1", 2, "1 lost attempt")}},
      {"no initiators listed, another client's in the window",
       {1, false, false, false},
       {theirs},
       Then(kLostStartSent, completed),
       {"U1", "theirs"},
       {not_told("theirs", 2, "1 lost attempt"), not_told("U1", 2, "1 lost attempt")}},
      {"no initiators listed, only the put's own",
       {1, false, false, false},
       {},
       Then(Then(kLostStartSent, {"DELETE " + kKey + "?uploadId=U1"}), completed),
       {},
       {"Finished"}},
      {"two lost starts, another client's in the window",
       {2},
       {theirs},
       {"GET /b/?uploads", "POST " + kKey + "?uploads", "POST " + kKey + "?uploads",
        "POST " + kKey + "?uploads", "GET /b/?uploads&prefix=d%2fa%2etxt",
        "PUT " + kKey + "?partNumber=1&uploadId=U3", "POST " + kKey + "?uploadId=U3"},
       {"U1", "U2", "theirs"},
       {not_told("theirs", 3, "2 lost attempts"), not_told("U1", 3, "2 lost attempts"),
        not_told("U2", 3, "2 lost attempts")}},
      {"a start refused for its time, another client's in the window",
       {0, false, false, true, false, 1},
       {theirs},
       {"GET /b/?uploads", "POST " + kKey + "?uploads", "POST " + kKey + "?uploads",
        "PUT " + kKey + "?partNumber=1&uploadId=U2", "POST " + kKey + "?uploadId=U2"},
       {"theirs"},
       {"Finished"}},
  };
  for (const auto& c : cases) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", std::string("hello")}});
    FakeUploads service(c.behaviour, c.late);
    loopback::Server server({}, service.Reply());
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.Path("a.txt") + kPut, "-retry:2 -retrywait:0");
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.output;
    EXPECT_EQ(put_run::Sent(server), c.sent) << c.what << "\n" << run.output;
    EXPECT_EQ(service.Ids(), c.left) << c.what;
    for (const std::string& text : c.printed) {
      EXPECT_NE(run.output.find(text), std::string::npos) << c.what << "\n" << run.output;
    }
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

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>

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
  };

  // cut_starts: how many starts make their upload and then lose the reply.
  // late: uploads that turn up once the first start arrives (other clients).
  FakeUploads(int cut_starts, std::vector<Upload> late)
      : cut_starts_(cut_starts), late_(std::move(late)) {}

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
  static std::string Ok(const std::string& body, const std::string& headers = "") {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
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
    if (request.method == "DELETE" && id_at != std::string::npos && Remove(id)) {
      return "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
    }
    return "HTTP/1.1 500 Unexpected\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  }

  std::string List() const {
    std::string body = "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>";
    for (const Upload& upload : uploads_) {
      body += "<Upload><Key>" + upload.key + "</Key><UploadId>" + upload.id +
              "</UploadId><Initiated>" + upload.initiated + "</Initiated></Upload>";
    }
    return Ok(body + "</ListMultipartUploadsResult>");
  }

  std::string Start() {
    if (starts_++ == 0) uploads_.insert(uploads_.end(), late_.begin(), late_.end());
    const std::string id = "U" + std::to_string(starts_);
    uploads_.push_back({"d/a.txt", id, IsoTime(std::chrono::system_clock::now())});
    // Cut inside the headers: the client cannot know what the service did.
    if (starts_ <= cut_starts_) return "HTTP/1.1 200 OK\r\nContent-Le";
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
  int cut_starts_;
  std::vector<Upload> late_;
  std::vector<Upload> uploads_;
  int starts_ = 0;
  std::string part_;
};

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
    FakeUploads service(c.cut_starts, late);
    loopback::Server server({}, service.Reply());
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ -mul -nomulmd5",
                     "-retry:1 -retrywait:0");
    EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.output;
    EXPECT_EQ(put_run::Sent(server), c.sent) << c.what << "\n" << run.output;
    EXPECT_EQ(service.Ids(), (std::vector<std::string>{"older", "other"})) << c.what;
  }
}

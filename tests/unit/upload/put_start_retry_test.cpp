#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>

#include "unit/s3client/keep_alive_http_server.hpp"
#include "unit/upload/put_run_support.hpp"

// A multipart start some attempt of which got no reply telling its outcome
// may have made an upload that the put never learns of. Another client may
// begin an upload of the same key meanwhile, and the listing cannot tell the
// two apart: nothing is aborted, and each upload that may be one a lost
// attempt made is named with the command that removes it. A start the
// service refused (503 Slow Down, a 4xx) made nothing: nothing is looked for.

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
    bool cut_starts_make_nothing = false;  // a start whose reply is lost made no upload
    int skewed_starts = 0;  // how many starts are refused for their time, making no upload
    int slowed_starts = 0;  // how many starts are answered 503 Slow Down, making no upload
    bool later_listings_fail = false;  // only the first listing of uploads is answered
    bool lists_no_uploads = false;     // every listing is answered 501, as s3rver answers it
    bool hides_latest_start = false;   // the listing lags: the last upload started is not in it
    bool lists_times = true;           // the listing gives when each upload began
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
    if (request.method == "GET" && target.rfind("/b/?uploads", 0) == 0) {
      if (behaviour_.lists_no_uploads) {
        return Response("501 Not Implemented",
                        "<Error><Code>NotImplemented</Code><Message>n</Message></Error>");
      }
      if (listings_++ > 0 && behaviour_.later_listings_fail) {
        return Response("500 Internal Server Error",
                        "<Error><Code>InternalError</Code><Message>m</Message></Error>");
      }
      return List();
    }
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
      return Response("204 No Content", "");
    }
    return Response("500 Unexpected", "");
  }

  std::string List() const {
    std::string body = "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>";
    for (const Upload& upload : uploads_) {
      if (behaviour_.hides_latest_start && upload.id == "U" + std::to_string(starts_)) continue;
      const std::string initiator = behaviour_.lists_initiators
                                        ? "<Initiator><ID>" + upload.initiator +
                                              "</ID><DisplayName>d</DisplayName></Initiator>"
                                        : "";
      const std::string initiated =
          behaviour_.lists_times ? "<Initiated>" + upload.initiated + "</Initiated>" : "";
      body += "<Upload><Key>" + upload.key + "</Key><UploadId>" + upload.id + "</UploadId>" +
              initiator + initiated + "</Upload>";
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
    if (starts_ <= behaviour_.skewed_starts + behaviour_.slowed_starts) {
      return Response("503 Slow Down",
                      "<Error><Code>SlowDown</Code><Message>Please reduce your request rate."
                      "</Message></Error>");
    }
    const std::string id = "U" + std::to_string(starts_);
    const bool cut =
        starts_ <= behaviour_.skewed_starts + behaviour_.slowed_starts + behaviour_.cut_starts;
    if (!cut || !behaviour_.cut_starts_make_nothing) {
      uploads_.push_back({"d/a.txt", id, IsoTime(std::chrono::system_clock::now())});
    }
    if (cut) {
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
  int listings_ = 0;
  std::string part_;
};

const std::string kPut = " b/d/ -mul -nomulmd5";

// What a put whose first start lost its reply sends, up to the listing of the
// key's uploads after the start.
const std::vector<std::string> kLostStartSent = {"GET /b/?uploads", "POST " + kKey + "?uploads",
                                                 "POST " + kKey + "?uploads",
                                                 "GET /b/?uploads&prefix=d%2fa%2etxt"};

std::vector<std::string> Then(std::vector<std::string> sent, const std::vector<std::string>& more) {
  sent.insert(sent.end(), more.begin(), more.end());
  return sent;
}

// The part and the completion of the upload that started.
std::vector<std::string> Completed(const std::string& id) {
  return {"PUT " + kKey + "?partNumber=1&uploadId=" + id, "POST " + kKey + "?uploadId=" + id};
}

// The warning that names an upload a lost attempt may have made: when the
// listing gave the time of the upload that started, it says that the upload
// began while the start was sent; else only what was checked.
std::string LeftWarning(const std::string& id, const std::string& lost, bool timed = true) {
  const std::string why = timed ? "it began while the put's start was sent"
                                : "the uploads listed before the put's start did not show it (no "
                                  "time of the upload that started was listed to compare its "
                                  "time with)";
  return "WARNING - The unfinished upload " + id +
         " of b/d/a.txt may be one a lost start attempt made or another client's: " + why +
         ", and " + lost +
         " of the start got no reply telling its outcome, so it was not aborted. If it is not "
         "another client's, remove it with: rmupl b -id:" +
         id + "\n";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct Case {
  const char* what;
  FakeUploads::Behaviour behaviour;
  std::vector<FakeUploads::Upload> late;  // begun by others once the first start arrives
  std::vector<std::string> sent;
  std::vector<std::string> left;      // the uploads the service holds afterwards
  std::vector<std::string> warnings;  // every warning printed, each once
};

void CheckPut(const Case& c, const std::string& retries = "-retry:2 -retrywait:0") {
  test_support::TempHome home;
  put_run::LocalFiles local({{"a.txt", std::string("hello")}});
  FakeUploads service(c.behaviour, c.late);
  loopback::Server server({}, service.Reply());
  const test_support::ProgramRun run =
      put_run::Put(home, server, "put " + local.Path("a.txt") + kPut, retries);
  EXPECT_EQ(run.exit_code, 0) << c.what << "\n" << run.output;
  EXPECT_EQ(put_run::Sent(server), c.sent) << c.what << "\n" << run.output;
  EXPECT_EQ(service.Ids(), c.left) << c.what;
  EXPECT_NE(run.output.find("\nDone.\n"), std::string::npos) << c.what << "\n" << run.output;
  // Each printed where it happened, and again in the report's list.
  for (const std::string& text : c.warnings) {
    EXPECT_EQ(Count(run.output, text), 2u) << c.what << "\n" << text << "\n" << run.output;
  }
  EXPECT_EQ(Count(run.output, "WARNING - "), 2 * c.warnings.size()) << c.what << "\n" << run.output;
  const std::string listed = "Warnings (" + std::to_string(c.warnings.size()) + ")";
  EXPECT_EQ(run.output.find(listed) != std::string::npos, !c.warnings.empty()) << c.what << "\n"
                                                                               << run.output;
}

}  // namespace

// Another client begins upload U0 of the key while the put's first start
// fails. A start answered 503 Slow Down made nothing: U0 is no concern of the
// put's. A start whose connection closed without a reply may have made an
// upload: whether the listing names no initiator or the bucket's owner for
// every upload (as Ceph RGW does), U0 cannot be told from one the put made,
// and it is left and named.
TEST(PutStartRetry, AnotherClientsUploadIsNeverAborted) {
  const FakeUploads::Upload theirs = {"d/a.txt", "U0", "", "me"};
  FakeUploads::Behaviour slowed;
  slowed.slowed_starts = 1;
  FakeUploads::Behaviour slowed_unnamed = slowed;
  slowed_unnamed.lists_initiators = false;
  FakeUploads::Behaviour lost_unmade;
  lost_unmade.cut_starts = 1;
  lost_unmade.cut_at_first_byte = true;
  lost_unmade.cut_starts_make_nothing = true;
  FakeUploads::Behaviour lost_unmade_unnamed = lost_unmade;
  lost_unmade_unnamed.lists_initiators = false;
  const std::vector<std::string> slowed_sent =
      Then({"GET /b/?uploads", "POST " + kKey + "?uploads", "POST " + kKey + "?uploads"},
           Completed("U2"));
  const Case cases[] = {
      {"503 Slow Down, no initiators listed", slowed_unnamed, {theirs}, slowed_sent, {"U0"}, {}},
      {"503 Slow Down, the owner listed for every upload",
       slowed,
       {theirs},
       slowed_sent,
       {"U0"},
       {}},
      {"no reply, no initiators listed",
       lost_unmade_unnamed,
       {theirs},
       Then(kLostStartSent, Completed("U2")),
       {"U0"},
       {LeftWarning("U0", "1 attempt")}},
      {"no reply, the owner listed for every upload",
       lost_unmade,
       {theirs},
       Then(kLostStartSent, Completed("U2")),
       {"U0"},
       {LeftWarning("U0", "1 attempt")}},
  };
  for (const Case& c : cases) CheckPut(c);
}

// The uploads a lost attempt can have made are those of the key begun while
// the start was sent, and, where the listing names initiators, by the
// initiator of the upload that started: each is named, none aborted. An
// older upload of the key, another key's, and another initiator's stay
// unnamed; a start refused for its time made nothing. A listing that does not
// show the upload that started, or gives no times, gives no window: every
// upload of the key it did not show before is named, never the one that
// started, and the warning says no time was compared.
TEST(PutStartRetry, UploadsALostStartMayHaveMadeAreNamed) {
  const auto now = std::chrono::system_clock::now();
  const FakeUploads::Upload theirs = {"d/a.txt", "U0", "", "me"};
  FakeUploads::Behaviour lost{1};
  FakeUploads::Behaviour lost_twice{2};
  FakeUploads::Behaviour skewed;
  skewed.skewed_starts = 1;
  FakeUploads::Behaviour lagging{1};
  lagging.hides_latest_start = true;
  FakeUploads::Behaviour untimed{1};
  untimed.lists_times = false;
  const Case cases[] = {
      {"the reply lost after U1 was made",
       lost,
       {},
       Then(kLostStartSent, Completed("U2")),
       {"U1"},
       {LeftWarning("U1", "1 attempt")}},
      {"the reply lost after U1 was made, another client's upload in the window",
       lost,
       {theirs},
       Then(kLostStartSent, Completed("U2")),
       {"U0", "U1"},
       {LeftWarning("U0", "1 attempt"), LeftWarning("U1", "1 attempt")}},
      {"another initiator's upload in the window",
       lost,
       {{"d/a.txt", "U0", "", "another"}},
       Then(kLostStartSent, Completed("U2")),
       {"U0", "U1"},
       {LeftWarning("U1", "1 attempt")}},
      {"an older upload of the key and another key's",
       lost,
       {{"d/a.txt", "older", IsoTime(now - std::chrono::hours(1))},
        {"d/a.txt.bak", "other", IsoTime(now)}},
       Then(kLostStartSent, Completed("U2")),
       {"U1", "older", "other"},
       {LeftWarning("U1", "1 attempt")}},
      {"two lost starts, another client's upload in the window",
       lost_twice,
       {theirs},
       Then({"GET /b/?uploads", "POST " + kKey + "?uploads", "POST " + kKey + "?uploads",
             "POST " + kKey + "?uploads", "GET /b/?uploads&prefix=d%2fa%2etxt"},
            Completed("U3")),
       {"U0", "U1", "U2"},
       {LeftWarning("U0", "2 attempts"), LeftWarning("U1", "2 attempts"),
        LeftWarning("U2", "2 attempts")}},
      {"the listing lags behind the upload that started: no window",
       lagging,
       {{"d/a.txt", "older", IsoTime(now - std::chrono::hours(1))}},
       Then(kLostStartSent, Completed("U2")),
       {"U1", "older"},
       {LeftWarning("U1", "1 attempt", false), LeftWarning("older", "1 attempt", false)}},
      {"the listing gives no times: no window",
       untimed,
       {{"d/a.txt", "older", IsoTime(now - std::chrono::hours(1))}},
       Then(kLostStartSent, Completed("U2")),
       {"U1", "older"},
       {LeftWarning("U1", "1 attempt", false), LeftWarning("older", "1 attempt", false)}},
      {"a start refused for its time, another client's upload in the window",
       skewed,
       {theirs},
       Then({"GET /b/?uploads", "POST " + kKey + "?uploads", "POST " + kKey + "?uploads"},
            Completed("U2")),
       {"U0"},
       {}},
  };
  for (const Case& c : cases) CheckPut(c);
}

// When the key's uploads cannot be listed after a lost start, the put says
// that one may be left.
TEST(PutStartRetry, UnlistedUploadsOfALostStartAreMentioned) {
  FakeUploads::Behaviour behaviour{1};
  behaviour.later_listings_fail = true;
  const std::string listing = "GET /b/?uploads&prefix=d%2fa%2etxt";
  CheckPut({"the listing after the start fails",
            behaviour,
            {},
            Then(kLostStartSent, Then({listing, listing}, Completed("U2"))),
            {"U1"},
            {"WARNING - 1 attempt of the start of b/d/a.txt got no reply telling its outcome and "
             "may have made an unfinished upload, but the uploads of the key could not be listed "
             "to name it (500 - InternalError - m): lsupl shows the unfinished uploads, rmupl "
             "removes one.\n"}});
}

// A service that lists no uploads (501 NotImplemented) cannot name one a lost
// start made, nor can lsupl: the warning says so, and names no command.
TEST(PutStartRetry, UploadsOfALostStartOnAServiceListingNoneAreMentioned) {
  FakeUploads::Behaviour behaviour{1};
  behaviour.lists_no_uploads = true;
  CheckPut({"the service lists no uploads",
            behaviour,
            {},
            Then(kLostStartSent, Completed("U2")),
            {"U1"},
            {"WARNING - 1 attempt of the start of b/d/a.txt got no reply telling its outcome and "
             "may have made an unfinished upload, which cannot be named. The service does not "
             "list unfinished uploads (501 - NotImplemented - n).\n"}});
}

// A start goes out on a connection of its own, never on a kept one, which
// the HTTP library would send it again on by itself when it closed before
// the reply: a start whose reply is lost is sent again only by the put's own
// retry, and without one the file fails.
TEST(PutStartRetry, StartGoesOutOnAConnectionOfItsOwn) {
  FakeUploads::Behaviour kept;
  kept.keep_alive = true;
  FakeUploads::Behaviour kept_lost = kept;
  kept_lost.cut_starts = 1;
  kept_lost.cut_at_first_byte = true;
  const struct {
    const char* what;
    FakeUploads::Behaviour behaviour;
    std::string retries;
    int status;
    std::vector<std::string> sent;
    std::vector<std::string> left;
  } cases[] = {
      {"every reply comes",
       kept,
       "-retry:0",
       0,
       Then({"GET /b/?uploads", "POST " + kKey + "?uploads"}, Completed("U1")),
       {}},
      {"the start's reply lost, no retry",
       kept_lost,
       "-retry:0",
       1,
       {"GET /b/?uploads", "POST " + kKey + "?uploads"},
       {"U1"}},
      {"the start's reply lost, one retry",
       kept_lost,
       "-retry:1 -retrywait:0",
       0,
       Then(kLostStartSent, Completed("U2")),
       {"U1"}},
  };
  for (const auto& c : cases) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", std::string("hello")}});
    FakeUploads service(c.behaviour, {});
    loopback::KeepAliveServer server(service.Reply());
    const test_support::ProgramRun run =
        put_run::Put(home, server.Endpoint(), "put " + local.Path("a.txt") + kPut, c.retries);
    EXPECT_EQ(run.exit_code, c.status) << c.what << "\n" << run.output;
    EXPECT_EQ(put_run::Sent(server.Received()), c.sent) << c.what << "\n" << run.output;
    EXPECT_EQ(service.Ids(), c.left) << c.what;
    const std::vector<loopback::Request> received = server.Received();
    const std::vector<bool> first = server.FirstOnItsConnection();
    ASSERT_EQ(first.size(), received.size()) << c.what;
    for (size_t i = 0; i < received.size(); ++i) {
      if (received[i].method + " " + received[i].target != "POST " + kKey + "?uploads") continue;
      EXPECT_TRUE(first[i]) << c.what << ": request " << i;
    }
  }
}

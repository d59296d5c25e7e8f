/*
 * Drives CMultiPartUploadManager against a scripted loopback server that answers each request with
 * the next prepared reply. Each test then checks the requests sent, the flags InitNew set, the
 * printed text and the client's statistics. InitNew lists the unfinished uploads first. For a
 * listed upload of the key it sends a HEAD of the object and lists that upload's parts, then
 * resumes it, aborts it or leaves it, and otherwise starts its own upload with a POST. Once an
 * upload is registered, its part state is kept under its upload id, and GetNextPart, CommitPart,
 * UndoPart and CompleteMultiPartUpload read and update it.
 */
#include "upload/multipart_upload_manager.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "s3client/md5_index.hpp"
#include "s3client/transport_io.hpp"
#include "unit/s3client/loopback_client.hpp"
#include "upload/multipart_parts.hpp"

namespace {

using loopback::Fixed;

// Same part size as the part-table tests; file sizes are written as multiples of it so that the
// expected part counts follow directly.
constexpr uint64_t kPart = 5242880;

// A file of the given size (sparse, so that huge sizes cost nothing).
struct SizedFile {
  // Left empty when the file could not be grown to its size; the too-many-parts test stops on that
  // before making any claim.
  std::string path;
  // mkstemp creates the file and ftruncate only sets its length, so no data is written; on failure
  // the path is cleared, and the destructor's unlink of an empty path just fails.
  explicit SizedFile(uint64_t size) {
    char name[] = "/tmp/corvantis-mpu-XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) path.clear();
    close(fd);
  }
  ~SizedFile() { unlink(path.c_str()); }
};

// A listing body with IsTruncated false, so the manager takes it as the complete list of
// unfinished uploads and asks for no further page.
std::string UploadsReply(const std::string& entries) {
  return "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>" + entries +
         "</ListMultipartUploadsResult>";
}

// Initiated holds the service's timestamp text, which the manager compares with the object's
// Last-Modified to decide between resuming and discarding.
std::string UploadEntry(const std::string& key, const std::string& id, const std::string& time) {
  return "<Upload><Key>" + key + "</Key><UploadId>" + id + "</UploadId><Initiated>" + time +
         "</Initiated></Upload>";
}

// Lists parts 1 to count, all of the same size, with quoted ETags e1, e2 and so on; for example
// PartsReply(2, kPart) lists e1 and e2, which a resumed upload then hands out.
std::string PartsReply(int count, uint64_t size) {
  std::string xml = "<ListPartsResult><IsTruncated>false</IsTruncated>";
  for (int i = 1; i <= count; ++i) {
    xml += "<Part><PartNumber>" + std::to_string(i) + "</PartNumber><ETag>\"e" + std::to_string(i) +
           "\"</ETag><Size>" + std::to_string(size) + "</Size></Part>";
  }
  return xml + "</ListPartsResult>";
}

// The reply that starts a new upload; every upload the tests start gets the id NEW.
const char* kInitiated =
    "<InitiateMultipartUploadResult><UploadId>NEW</UploadId></InitiateMultipartUploadResult>";

// LoopbackClient supplies client and Use, which points it at a scripted server; duplicated,
// skipped and flags receive InitNew's outputs and stay in the fixture across calls, so each test
// reads flags right after the call it checks.
struct ManagerFixture : LoopbackClient {
  CMultiPartUploadManager manager;
  MULTIPART_INIT_FLAGS flags;
  std::string duplicated;
  bool skipped = false;

  // Starts an upload of path as key in bucket b with the other arguments empty or null, so no MD5
  // index is given and the resume_allowed argument is left at its default.
  std::string InitNew(const std::string& path, const std::string& key, AWS_IO& io,
                      const std::string& condition = "") {
    return manager.InitNew(client, path, 0, "b", key, "", "", "", {}, nullptr, duplicated,
                           condition, skipped, flags, io, nullptr);
  }
};

}  // namespace

// Nothing is listed, so the second request is the POST that starts an upload; a 2 × 5242880 + 1
// byte file needs 3 parts, all still to do.
TEST_F(ManagerFixture, NewUploadWhenNothingIsInProgress) {
  SizedFile file(2 * kPart + 1);
  loopback::Server server({Fixed("200 OK", UploadsReply("")), Fixed("200 OK", kInitiated)});
  Use(server);
  AWS_IO io;
  EXPECT_EQ(InitNew(file.path, "k", io), "NEW");
  EXPECT_FALSE(flags.Resumed);
  EXPECT_FALSE(flags.Discarded);
  EXPECT_EQ(manager.GetTotalPartsToDo("NEW"), 3u);
  EXPECT_EQ(manager.GetUploadIDFromPath(file.path), "NEW");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/b/k?uploads");
}

// The file's MD5 is made once per upload: by the look for it in the MD5
// index before the start, else on the first question. Later questions get
// that value, however the file reads by then.
TEST_F(ManagerFixture, TheFileIsHashedOncePerUpload) {
  // The file is first written as "a", later rewritten as "b", and both answers must still be this
  // value.
  const std::string kMd5OfA = "0cc175b9c0f1b6a831c399e269772661";
  // Sets the size limit of the MD5 lookup to 1024 bytes, above the file's one byte, so with an
  // index given the file is hashed inside InitNew.
  client.SetMaxSizeMD5ExistCheck(1024);
  for (const bool looked_up : {true, false}) {
    // A new manager each pass, so that a hash kept by the first pass cannot answer the second.
    CMultiPartUploadManager fresh;
    const std::string path = "/tmp/corvantis-mpu-md5-" + std::to_string(getpid());
    const auto write = [&](const char* bytes) {
      FILE* out = std::fopen(path.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fputs(bytes, out);
      std::fclose(out);
    };
    write("a");
    loopback::Server server({Fixed("200 OK", UploadsReply("")), Fixed("200 OK", kInitiated)});
    Use(server);
    AWS_IO io;
    MD5_INDEX index;
    ASSERT_EQ(fresh.InitNew(client, path, 0, "b", "k", "", "", "", {}, looked_up ? &index : nullptr,
                            duplicated, "", skipped, flags, io, nullptr),
              "NEW");
    if (!looked_up) {
      // Without an index nothing was hashed yet, so this first call reads the file while it still
      // holds "a".
      EXPECT_EQ(fresh.WholeFileMD5("NEW", path), kMd5OfA);
    }
    write("b");
    // The file now holds "b", yet the value kept for upload NEW is returned in both passes.
    EXPECT_EQ(fresh.WholeFileMD5("NEW", path), kMd5OfA) << looked_up;
    std::remove(path.c_str());
  }
}

// Two uploads of k and one of another key are listed, and the HEAD of k answers 404, so there is
// no object to compare with and the later upload, new, is resumed.
TEST_F(ManagerFixture, LatestUnfinishedUploadOfAMissingObjectIsResumedAndTheOtherAborted) {
  SizedFile file(2 * kPart);
  loopback::Server server({
      Fixed("200 OK", UploadsReply(UploadEntry("k", "old", "2024-01-01T00:00:00.000Z") +
                                   UploadEntry("k", "new", "2024-02-01T00:00:00.000Z") +
                                   UploadEntry("other", "x", "2024-03-01T00:00:00.000Z"))),
      Fixed("404 Not Found"),
      Fixed("200 OK", PartsReply(2, kPart)),
      Fixed("200 OK", PartsReply(1, kPart)),
      Fixed("204 No Content"),
  });
  Use(server);
  AWS_IO io;
  // The id returned is that of the resumed upload, not a newly started one.
  EXPECT_EQ(InitNew(file.path, "k", io), "new");
  EXPECT_TRUE(flags.Resumed);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[1].method, "HEAD");
  EXPECT_EQ(requests[2].target, "/b/k?uploadId=new");
  // An upload is aborted only once its parts could be listed.
  EXPECT_EQ(requests[3].target, "/b/k?uploadId=old");
  EXPECT_EQ(requests[3].method, "GET");
  EXPECT_EQ(requests[4].method, "DELETE");
  EXPECT_EQ(requests[4].target, "/b/k?uploadId=old");
  // A resumed upload hands out its listed parts first, so part 1 arrives with the listed ETag e1.
  UPLOAD_PART_REQUEST part;
  part.UploadId = "new";
  ASSERT_TRUE(manager.GetNextPart(part));
  EXPECT_EQ(part.ETag, "e1");
}

// The only upload of k began before the object's Last-Modified, so its parts are listed, it is
// deleted and a new upload starts. The second InitNew, for k2, sends only its POST because the
// manager keeps the listing from the first call: listing, HEAD, parts, DELETE, POST and POST make
// the 6 requests.
TEST_F(ManagerFixture, UploadOlderThanTheObjectIsDiscardedAndTheListingReadOnce) {
  SizedFile first(1);
  SizedFile second(1);
  loopback::Server server({
      Fixed("200 OK", UploadsReply(UploadEntry("k", "old", "2024-01-01T00:00:00.000Z"))),
      Fixed("200 OK", "", "Last-Modified: Thu, 01 Feb 2024 00:00:00 GMT\r\n"),
      Fixed("200 OK", PartsReply(1, 1)),
      Fixed("204 No Content"),
      Fixed("200 OK", kInitiated),
      Fixed("200 OK", kInitiated),
  });
  Use(server);
  AWS_IO io;
  EXPECT_EQ(InitNew(first.path, "k", io), "NEW");
  EXPECT_TRUE(flags.Discarded);
  EXPECT_FALSE(flags.Resumed);
  AWS_IO io2;
  EXPECT_EQ(InitNew(second.path, "k2", io2), "NEW");
  EXPECT_EQ(server.Requests().size(), 6u);  // no second listing
}

// An upload whose parts the service refuses to list (another account's, or
// one gone since the listing) is neither continued nor aborted, whether it
// would be continued or dropped: a warning names it, says why, and the put
// starts its own. One that may not be continued (-keep over an existing
// object) is aborted like an old one; the line that says so comes only when
// it was aborted, not when its parts or its abort were refused. An abort
// answered 404 NoSuchUpload found the upload gone, as the retry of an abort
// whose reply was lost does: it counts as aborted. Any other 404 (another
// error code, or none) is a failed abort.
TEST_F(ManagerFixture, UploadsThatCannotBeListedOrAbortedAreLeftAndNamed) {
  // Error documents as the service sends them; only the Code element differs, and it decides how
  // the manager reads the refusal.
  const std::string denied = "<Error><Code>AccessDenied</Code><Message></Message></Error>";
  const std::string gone = "<Error><Code>NoSuchUpload</Code><Message></Message></Error>";
  const std::string no_bucket = "<Error><Code>NoSuchBucket</Code><Message></Message></Error>";
  // The abort's first attempt: carried out, its reply lost with the
  // connection.
  const loopback::Reply lost = loopback::Cut(Fixed("204 No Content"), 0);
  // The object's Last-Modified for the shared HEAD reply; uploads initiated before it count as
  // older than the object, later ones as newer.
  const std::string object_time = "Last-Modified: Thu, 01 Feb 2024 00:00:00 GMT\r\n";
  // Every warning starts with this text, and each case appends its reason.
  const std::string upload =
      "WARNING - The unfinished upload theirs of b/k is neither continued "
      "nor aborted: ";
  const std::string denied_reply =
      "403 - AccessDenied -  - The account of the loaded credentials may not do this: the owner "
      "of the bucket or object can allow it, or set / load other credentials using commands "
      "'saveauth' or 'loadauth'";
  // The warning for each case whose parts listing is refused with 403, whatever the upload's age
  // and whether it may be continued.
  const std::string denied_line = upload + "its parts could not be listed (" + denied_reply +
                                  "), so it may be another account's; this put uses an upload of "
                                  "its own.\n";
  const struct {
    const char* what;
    std::string initiated;  // of the listed upload
    // False stands for a put that may not continue a listed upload, so the manager tries to abort
    // it.
    bool resume_allowed;
    std::vector<loopback::Reply> replies;  // after the listing and the HEAD
    std::vector<std::string> sent;         // after the listing and the HEAD
    std::string printed;
    // Expected true only when the upload was actually aborted, a 404 NoSuchUpload answer included,
    // because it could not be continued; an older upload aborted the same way sets discarded
    // instead.
    bool not_resumed_for_keep;
    bool discarded;
  } cases[] = {
      {"newer than the object, parts refused",
       "2024-03-01T00:00:00.000Z",
       true,
       {Fixed("403 Forbidden", denied), Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "POST /b/k?uploads"},
       denied_line,
       false,
       false},
      {"newer than the object, gone",
       "2024-03-01T00:00:00.000Z",
       true,
       {Fixed("404 Not Found", gone), Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "POST /b/k?uploads"},
       upload + "it is gone (404 - NoSuchUpload - ): it was completed or aborted since the uploads "
                "were listed; this put uses an upload of its own.\n",
       false,
       false},
      {"older than the object, parts refused",
       "2024-01-01T00:00:00.000Z",
       true,
       {Fixed("403 Forbidden", denied), Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "POST /b/k?uploads"},
       denied_line,
       false,
       false},
      {"not to be continued, parts listed",
       "2024-03-01T00:00:00.000Z",
       false,
       {Fixed("200 OK", PartsReply(1, 1)), Fixed("204 No Content"), Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "DELETE /b/k?uploadId=theirs", "POST /b/k?uploads"},
       "",
       true,
       false},
      {"not to be continued, parts refused",
       "2024-03-01T00:00:00.000Z",
       false,
       {Fixed("403 Forbidden", denied), Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "POST /b/k?uploads"},
       denied_line,
       false,
       false},
      {"not to be continued, abort refused",
       "2024-03-01T00:00:00.000Z",
       false,
       {Fixed("200 OK", PartsReply(1, 1)), Fixed("403 Forbidden", denied),
        Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "DELETE /b/k?uploadId=theirs", "POST /b/k?uploads"},
       upload + "aborting it failed (" + denied_reply +
           "); lsupl shows the unfinished uploads, rmupl removes one.\n",
       false,
       false},
      {"not to be continued, abort answered gone",
       "2024-03-01T00:00:00.000Z",
       false,
       {Fixed("200 OK", PartsReply(1, 1)), Fixed("404 Not Found", gone),
        Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "DELETE /b/k?uploadId=theirs", "POST /b/k?uploads"},
       "",
       true,
       false},
      {"not to be continued, abort's reply lost, its retry answered gone",
       "2024-03-01T00:00:00.000Z",
       false,
       {Fixed("200 OK", PartsReply(1, 1)), lost, Fixed("404 Not Found", gone),
        Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "DELETE /b/k?uploadId=theirs", "DELETE /b/k?uploadId=theirs",
        "POST /b/k?uploads"},
       "",
       true,
       false},
      {"older than the object, abort answered gone",
       "2024-01-01T00:00:00.000Z",
       true,
       {Fixed("200 OK", PartsReply(1, 1)), Fixed("404 Not Found", gone),
        Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "DELETE /b/k?uploadId=theirs", "POST /b/k?uploads"},
       "",
       false,
       true},
      {"older than the object, abort's reply lost, its retry answered gone",
       "2024-01-01T00:00:00.000Z",
       true,
       {Fixed("200 OK", PartsReply(1, 1)), lost, Fixed("404 Not Found", gone),
        Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "DELETE /b/k?uploadId=theirs", "DELETE /b/k?uploadId=theirs",
        "POST /b/k?uploads"},
       "",
       false,
       true},
      {"not to be continued, abort answered 404 NoSuchBucket",
       "2024-03-01T00:00:00.000Z",
       false,
       {Fixed("200 OK", PartsReply(1, 1)), Fixed("404 Not Found", no_bucket),
        Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "DELETE /b/k?uploadId=theirs", "POST /b/k?uploads"},
       upload +
           "aborting it failed (404 - NoSuchBucket -  - No bucket has this name: ls at the top "
           "(the "
           "prompt /) lists the buckets); lsupl shows the unfinished uploads, rmupl removes one.\n",
       false,
       false},
      {"not to be continued, abort answered 404 without a body",
       "2024-03-01T00:00:00.000Z",
       false,
       {Fixed("200 OK", PartsReply(1, 1)), Fixed("404 Not Found"), Fixed("200 OK", kInitiated)},
       {"GET /b/k?uploadId=theirs", "DELETE /b/k?uploadId=theirs", "POST /b/k?uploads"},
       upload +
           "aborting it failed (404 - 404 Not Found); lsupl shows the unfinished uploads, rmupl "
           "removes one.\n",
       false,
       false},
  };
  // Every case shares the first two replies, the listing of one upload named theirs and a HEAD
  // with the object's time, and appends its own replies.
  for (const auto& c : cases) {
    SizedFile file(1);
    std::vector<loopback::Reply> replies = {
        Fixed("200 OK", UploadsReply(UploadEntry("k", "theirs", c.initiated))),
        Fixed("200 OK", "", object_time)};
    replies.insert(replies.end(), c.replies.begin(), c.replies.end());
    loopback::Server server(replies);
    Use(server);
    // Statistics are reset for each case so that the warning count checked below belongs to this
    // case alone.
    client.ResetStatistics();
    // Under this retry setting the lost-reply cases expect exactly one repeated DELETE.
    client.SetRetry(1, 0, nullptr);
    // A new manager per case, since a manager reads the uploads listing only once and would
    // otherwise skip this case's listing.
    CMultiPartUploadManager fresh;
    AWS_IO io;
    testing::internal::CaptureStdout();
    const std::string id =
        fresh.InitNew(client, file.path, 0, "b", "k", "", "", "", {}, nullptr, duplicated, "",
                      skipped, flags, io, nullptr, c.resume_allowed);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(id, "NEW") << c.what << "\n" << out;
    EXPECT_FALSE(flags.Resumed) << c.what;
    EXPECT_EQ(flags.NotResumedForKeep, c.not_resumed_for_keep) << c.what;
    EXPECT_EQ(flags.Discarded, c.discarded) << c.what;
    std::vector<std::string> sent;
    for (const auto& request : server.Requests())
      sent.push_back(request.method + " " + request.target);
    // The first two requests are the shared listing and HEAD; only the rest is compared with the
    // case.
    ASSERT_GE(sent.size(), 2u) << c.what;
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 2, sent.end()), c.sent) << c.what;
    EXPECT_EQ(out, c.printed) << c.what;
    // Each printed warning is also counted once in the client's statistics; silent cases add none.
    EXPECT_EQ(client.GetStatistics().warnings.size(), c.printed.empty() ? 0u : 1u) << c.what;
  }
}

TEST_F(ManagerFixture, FileNeedingTooManyPartsIsRefusedBeforeAnyRequest) {
  // One byte more than kMaxPartCount full parts needs one part more than the limit allows.
  SizedFile file(kMaxPartCount * kPart + 1);
  ASSERT_FALSE(file.path.empty());
  loopback::Server server({});
  Use(server);
  client.ResetStatistics();
  AWS_IO io;
  // An empty id and a request failure come without any request being sent; the file counts as
  // failed and the error text states the limit.
  EXPECT_EQ(InitNew(file.path, "k", io), "");
  EXPECT_TRUE(io.RequestFailure());
  EXPECT_NE(io.result_data.internal_error_text.find("10000"), std::string::npos);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(client.GetStatistics().failed_files, 1u);
}

TEST_F(ManagerFixture, FileSkippedByItsConditionGetsAPseudoUpload) {
  // A 10-byte file against the condition "size > 100": after the listing no upload is started, and
  // the returned id carries the skip marker.
  SizedFile file(10);
  loopback::Server server({Fixed("200 OK", UploadsReply(""))});
  Use(server);
  client.ResetStatistics();
  AWS_IO io;
  const std::string id = InitNew(file.path, "k", io, "size > 100");
  EXPECT_NE(id.find("_SkippedBecauseOfCondition:"), std::string::npos);
  UPLOAD_PART_REQUEST part;
  part.UploadId = id;
  // The pseudo upload counts as finished, with zero parts to do.
  EXPECT_TRUE(manager.IsSkippedBecauseOfCondition(part));
  EXPECT_TRUE(manager.AreAllPartsDone(part));
  EXPECT_EQ(manager.GetTotalPartsToDo(id), 0u);
  // IsCopiedNotUploadedOneIterationDone answers false on its first call for this upload and true
  // on the next.
  EXPECT_FALSE(manager.IsCopiedNotUploadedOneIterationDone(part));
  EXPECT_TRUE(manager.IsCopiedNotUploadedOneIterationDone(part));
  EXPECT_EQ(client.GetStatistics().skipped_files, 1u);
}

// StoreUpload registers a hand-built two-part table under id U without any request. Two
// GetNextPart calls take both parts, so a third finds none. Committing part 1 with an ETag marks
// it done and undoing part 2 returns it to do, which leaves one of the two parts done.
TEST_F(ManagerFixture, PartsAreCommittedUndoneAndCounted) {
  MULTIPART_UPLOAD_INFO info;
  info.FileSize = 2 * kPart;
  info.PartSize = kPart;
  BuildPartTable(info, {});
  manager.StoreUpload("U", "/f", info);
  UPLOAD_PART_REQUEST one;
  UPLOAD_PART_REQUEST two;
  one.UploadId = two.UploadId = "U";
  ASSERT_TRUE(manager.GetNextPart(one));
  ASSERT_TRUE(manager.GetNextPart(two));
  UPLOAD_PART_REQUEST none;
  none.UploadId = "U";
  EXPECT_FALSE(manager.GetNextPart(none));
  one.ETag = "a";
  EXPECT_TRUE(manager.CommitPart(one));
  EXPECT_TRUE(manager.UndoPart(two));
  EXPECT_EQ(manager.CheckPartsDone(one), 1u);
  EXPECT_FALSE(manager.AreAllPartsDone(one));
  manager.SetPartUploadError(two, true);
  EXPECT_FALSE(manager.GetNextPart(none));  // part 2 is to do, but the file was given up
  // An id the manager does not hold gives false from both calls and no error.
  UPLOAD_PART_REQUEST unknown;
  unknown.UploadId = "nope";
  EXPECT_FALSE(manager.CommitPart(unknown));
  EXPECT_FALSE(manager.AreAllPartsDone(unknown));
}

// One done part with the MD5 of "a" is stored as upload U. good is the combined ETag those parts
// make, and it is the only answer the manager accepts, whether the completion reply names it or a
// HEAD of the key reports it.
TEST_F(ManagerFixture, CompletionReplyETagMustBeThatOfTheParts) {
  MULTIPART_UPLOAD_INFO info;
  info.FileSize = 1;
  info.PartSize = kPart;
  info.Bucket = "b";
  info.Key = "k";
  BuildPartTable(info, {});
  info.Parts[0].ETag = "0cc175b9c0f1b6a831c399e269772661";
  info.Parts[0].State = kPartDone;
  manager.StoreUpload("U", "/f", info);
  const std::string good = MultipartETagOfParts(info.Parts);
  const std::string empty_etag =
      "<CompleteMultipartUploadResult><ETag></ETag></CompleteMultipartUploadResult>";
  // A HEAD reply for an object of that size and ETag.
  const auto head = [](int size, const std::string& etag) -> loopback::Reply {
    // A raw reply with Content-Length and ETag headers and no body, so the manager can check the
    // object's size and ETag from headers alone.
    return [=](const loopback::Request&) {
      return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
             "\r\nConnection: close\r\nETag: \"" + etag + "\"\r\n\r\n";
    };
  };
  const struct {
    const char* what;
    std::vector<loopback::Reply> replies;
    bool failed;
    std::vector<std::string> methods;  // of the requests sent
    std::string etag;                  // the response ETag after a success
    std::string error;                 // the failure's text
  } cases[] = {
      {"the parts' ETag",
       {Fixed("200 OK", "<CompleteMultipartUploadResult><ETag>\"" + good +
                            "\"</ETag></CompleteMultipartUploadResult>")},
       false,
       {"POST"},
       good,
       ""},
      {"another ETag",
       {Fixed("200 OK",
              "<CompleteMultipartUploadResult><ETag>\"abc-1\"</ETag></"
              "CompleteMultipartUploadResult>")},
       true,
       {"POST"},
       "",
       "com_err:0 - MD5 mismatch"},
      {"an Error document",
       {Fixed("200 OK", "<Error><Code>InternalError</Code><Message>m</Message></Error>")},
       true,
       {"POST"},
       "",
       "file_err:1359 - The upload could not be completed: InternalError - m"},
      // No ETag element names no ETag, as an empty one does: the object is checked.
      {"no ETag element, the object the parts make",
       {Fixed("200 OK", "<CompleteMultipartUploadResult/>"), head(1, good)},
       false,
       {"POST", "HEAD"},
       good,
       ""},
      {"an empty reply",
       {Fixed("200 OK")},
       true,
       {"POST"},
       "",
       "file_err:1465 - The reply could not be read: the service sent an empty reply instead of a "
       "CompleteMultipartUploadResult document."},
      // Ceph RGW: an empty ETag; the object under the key tells.
      {"an empty ETag, the object of the parts",
       {Fixed("200 OK", empty_etag), head(1, good)},
       false,
       {"POST", "HEAD"},
       good,
       ""},
      // Its names in lower case (as Envoy writes them) or upper case.
      {"an empty ETag, the object of the parts, its HEAD's names in lower case",
       {Fixed("200 OK", empty_etag), loopback::LowerCaseNames(head(1, good))},
       false,
       {"POST", "HEAD"},
       good,
       ""},
      {"an empty ETag, the object of the parts, its HEAD's names in upper case",
       {Fixed("200 OK", empty_etag), loopback::UpperCaseNames(head(1, good))},
       false,
       {"POST", "HEAD"},
       good,
       ""},
      {"an empty ETag, an object of another size",
       {Fixed("200 OK", empty_etag), head(2, good)},
       true,
       {"POST", "HEAD"},
       "",
       "file_err:1359 - The service completed the upload without naming the object's ETag, and "
       "the object under the key is not the one the parts make (ETag '" +
           good + "', 2 bytes instead of ETag '" + good + "', 1 bytes)."},
      {"an empty ETag, an object of another ETag",
       {Fixed("200 OK", empty_etag), head(1, "0cc175b9c0f1b6a831c399e269772661")},
       true,
       {"POST", "HEAD"},
       "",
       "file_err:1359 - The service completed the upload without naming the object's ETag, and "
       "the object under the key is not the one the parts make (ETag "
       "'0cc175b9c0f1b6a831c399e269772661', 1 bytes instead of ETag '" +
           good + "', 1 bytes)."},
  };
  for (const auto& c : cases) {
    // A request beyond the script gets 500 Script Ended, so an unexpected extra request still gets
    // an answer and shows up in the methods compared below.
    loopback::Server server(c.replies, Fixed("500 Script Ended"));
    Use(server);
    UPLOAD_PART_REQUEST part;
    part.UploadId = "U";
    AWS_IO io;
    // The same stored upload U is completed in every case; io then carries either the failure text
    // or the response ETag.
    manager.CompleteMultiPartUpload(client, part, io, nullptr);
    EXPECT_EQ(io.RequestFailure(), c.failed) << c.what;
    std::vector<std::string> methods;
    for (const loopback::Request& request : server.Requests()) methods.push_back(request.method);
    EXPECT_EQ(methods, c.methods) << c.what;
    if (c.failed) {
      EXPECT_EQ(io.result_data.GetErrorText(), c.error) << c.what;
    } else {
      EXPECT_EQ(io.response_etag, c.etag) << c.what;
    }
  }
}

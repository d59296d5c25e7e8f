/*
 * Exercises PutObject through PutFixture, which drives a LoopbackClient against a
 * loopback::Server. Each server is scripted with a list of replies used one per request in order,
 * and optionally a second reply for every request past that list. Each test writes its bytes to a
 * TempFile and points the client at a fresh server with Use. It then calls Put and checks the
 * AWS_IO result, the requests the server recorded and the client statistics. ResetStatistics
 * precedes Put wherever counts are checked, because the fixture's client lives for the whole test,
 * loops included.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "foundation/hashes.hpp"
#include "s3client/body_digest.hpp"
#include "s3client/md5_index.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/upload_part_request.hpp"
#include "unit/s3client/loopback_client.hpp"
#include "upload/put_object.hpp"

// Uploads of single objects and parts against a scripted loopback server:
// what is sent (range, digests, headers), the ETag check, retries of a
// failed transfer and the copy of an identical object.

namespace {

using loopback::Fixed;

// Hex MD5 of the bytes, the form compared against part ETags and used as MD5_INDEX keys.
// CalculateMD5 fills the 16-byte buffer, and its return value is passed with that buffer to
// Hash2String.
std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[16];
  return Hash2String(digest, CalculateMD5(digest, bytes.data(), bytes.size()));
}

// Answers a PUT with the MD5 of the bytes it received, as S3 does.
loopback::Reply EchoETag() {
  // Because the ETag is computed from the body actually received, the upload's ETag check passes
  // only if the sent bytes are the ones PutObject digested. Connection: close ends each exchange,
  // so a retry needs a new request.
  return [](const loopback::Request& request) {
    return "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\nETag: \"" +
           Md5Hex(request.body) + "\"\r\n\r\n";
  };
}

// Holds a uniquely named file with the given bytes for the test's lifetime and removes it on
// destruction. With empty bytes, write returns 0, which equals the size, so an empty file is kept.
struct TempFile {
  std::string path;
  explicit TempFile(const std::string& bytes) {
    // mkstemp replaces the trailing XXXXXX in place and creates the file, so name must be a
    // writable array.
    char name[] = "/tmp/corvantis-put-XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    // A short write clears path.
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) path.clear();
    close(fd);
  }
  ~TempFile() { unlink(path.c_str()); }
};

// Byte i is 'a' + (7*i mod 26); for example i = 4 gives 28 mod 26 = 2, which is 'c'. Since 7 and
// 26 share no factor, the bytes cycle every 26. A range read from an offset that is wrong by a
// non-multiple of 26 therefore has different bytes and a different digest.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
  return bytes;
}

// Part number of count of upload "U", over the bytes [start, end).
UPLOAD_PART_REQUEST PartOfU(uint32_t number, uint32_t count, uint64_t start = 0, int64_t end = 0) {
  UPLOAD_PART_REQUEST part;
  part.UploadId = "U";
  part.PartNumber = number;
  part.PartCount = count;
  part.Start = start;
  part.End = end;
  return part;
}

// duplicated and skipped receive PutObject's outputs and are never reset by the fixture, so later
// checks rely on PutObject writing them on each call.
struct PutFixture : LoopbackClient {
  std::string duplicated;
  bool skipped = false;

  void Put(const std::string& path, UPLOAD_PART_REQUEST& part, AWS_IO& io,
           MD5_INDEX* index = nullptr, const std::string& condition = "") {
    // The false marks a file upload rather than a folder marker; compare
    // FolderMarkerSendsAnEmptyBody.
    PutObject(client, "b", "dir/k", "", "", "", {}, path, false, part, index, duplicated, condition,
              &skipped, io);
  }
};

}  // namespace

TEST_F(PutFixture, SingleUploadSendsTheWholeFileWithItsDigests) {
  // Longer than one read of the file, and empty.
  for (const size_t size : {100000, 0}) {
    const std::string bytes = Pattern(size);
    TempFile file(bytes);
    // The empty region leaves x-amz-content-sha256 absent; "us-east-1" makes it present and equal
    // to the SHA-256 of the body.
    for (const bool v4 : {false, true}) {
      loopback::Server server({EchoETag()});
      Use(server);
      client.SetRegion(v4 ? "us-east-1" : "");
      client.ResetStatistics();
      UPLOAD_PART_REQUEST part;
      AWS_IO io;
      io.request_headers["Content-Type"] = "text/plain";
      Put(file.path, part, io);
      EXPECT_TRUE(io.RequestSuccess()) << io.result_data.GetErrorText();
      const loopback::Request request = server.Requests().at(0);
      EXPECT_EQ(request.method, "PUT");
      // The slash inside the key is sent escaped as %2f.
      EXPECT_EQ(request.target, "/b/dir%2fk");
      EXPECT_EQ(request.body, bytes);
      EXPECT_EQ(request.headers.at("content-md5"), Base64MD5(bytes)) << size;
      EXPECT_EQ(request.headers.at("content-type"), "text/plain");
      // Compares a bool to v4, so the header must be present and correct exactly when v4 is set.
      EXPECT_EQ(request.headers.count("x-amz-content-sha256") == 1 &&
                    request.headers.at("x-amz-content-sha256") == Sha256OfText(bytes),
                v4)
          << size;
      const AWS_StatisticsData statistics = client.GetStatistics();
      EXPECT_EQ(statistics.completed_files, 1u);
      EXPECT_EQ(statistics.transferred_bytes, bytes.size());
    }
  }
}

TEST_F(PutFixture, PartUploadSendsExactlyItsRange) {
  const std::string bytes = Pattern(200000);
  TempFile file(bytes);
  // Shorter than one read of the file, and longer, with bytes after the end
  // of the range that must not be digested.
  for (const auto& [start, end] : {std::pair{10000, 20000}, std::pair{10000, 150000}}) {
    loopback::Server server({EchoETag()});
    Use(server);
    UPLOAD_PART_REQUEST part = PartOfU(2, 3, start, end);
    AWS_IO io;
    io.request_headers["x-amz-meta-corvants-modified-time"] = "dropped on a part";
    Put(file.path, part, io);
    EXPECT_TRUE(io.RequestSuccess()) << io.result_data.GetErrorText();
    const loopback::Request request = server.Requests().at(0);
    // end - start is the range length; for the first pair that is 20000 - 10000 = 10000 bytes from
    // offset 10000.
    const std::string range = bytes.substr(start, end - start);
    EXPECT_EQ(request.target, "/b/dir%2fk?partNumber=2&uploadId=U");
    EXPECT_EQ(request.body, range);
    // Metadata headers belong to the whole object, so a part request must not carry them.
    EXPECT_EQ(request.headers.count("x-amz-meta-corvants-modified-time"), 0u);
    EXPECT_EQ(part.ETag, Md5Hex(range)) << end;
    EXPECT_FALSE(part.AlreadyUploaded);
  }
}

TEST_F(PutFixture, PartWhoseListedETagMatchesIsNotSentAgain) {
  const std::string bytes = Pattern(3000);
  TempFile file(bytes);
  // An empty script means any request would go unanswered; the test expects none.
  loopback::Server server({});
  Use(server);
  UPLOAD_PART_REQUEST part = PartOfU(1, 1, 0, 3000);
  // Presetting the ETag to the MD5 of the range makes PutObject treat the part as already stored.
  part.ETag = Md5Hex(bytes);
  AWS_IO io;
  Put(file.path, part, io);
  EXPECT_TRUE(io.RequestSuccess());
  EXPECT_EQ(io.result_data.status_text, "Part already uploaded");
  EXPECT_TRUE(part.AlreadyUploaded);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(PutFixture, AnETagThatIsNotTheMD5SentFailsTheUpload) {
  TempFile file("abc");
  // This ETag is not the MD5 of what EchoETag would compute for "abc", so the check after sending
  // fails.
  loopback::Server server({Fixed("200 OK", "", "ETag: \"900150983CD24FB0D6963F7D28E17F72\"\r\n")});
  Use(server);
  client.ResetStatistics();
  UPLOAD_PART_REQUEST part;
  AWS_IO io;
  // The file read is an encrypted copy: the failure names the user's file.
  io.upload_file_name = "/home/user/plain.txt";
  Put(file.path, part, io);
  EXPECT_TRUE(io.RequestFailure());
  EXPECT_EQ(io.result_data.transport_error_text, "MD5 mismatch");
  const AWS_StatisticsData statistics = client.GetStatistics();
  EXPECT_EQ(statistics.failed_files, 1u);
  ASSERT_EQ(statistics.errors.size(), 1u);
  EXPECT_EQ(statistics.errors[0].name, "/home/user/plain.txt");
  // Sent, but not stored as the object: nothing counts as transferred.
  EXPECT_EQ(statistics.bytes_sent, 3);
  EXPECT_EQ(statistics.transferred_bytes, 0u);
}

TEST_F(PutFixture, ServerErrorIsRetriedWithTheSameBytesThenGivenUp) {
  const std::string bytes = Pattern(50000);
  TempFile file(bytes);
  {
    // A 503 first, then a matching reply.
    loopback::Server server({Fixed("503 Slow Down"), EchoETag()});
    Use(server);
    // Allows 2 retries; the second argument is 0 here.
    client.SetRetry(2, 0, nullptr);
    client.ResetStatistics();
    UPLOAD_PART_REQUEST part = PartOfU(1, 1, 100, 50000);
    AWS_IO io;
    Put(file.path, part, io);
    EXPECT_TRUE(io.RequestSuccess()) << io.result_data.GetErrorText();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The retry resends the range from offset 100 to the end of the file, 50000 - 100 = 49900
    // bytes, not a shifted or partial body.
    EXPECT_EQ(requests[1].body, bytes.substr(100));
    EXPECT_EQ(client.GetStatistics().completed_parts, 1u);
    // Only the successful attempt counts as transferred: 49900 bytes, not twice that.
    EXPECT_EQ(client.GetStatistics().transferred_bytes, bytes.size() - 100);
  }
  {
    // No scripted replies, so every request gets the 500.
    loopback::Server server({}, Fixed("500 Internal Error"));
    Use(server);
    client.SetRetry(2, 0, nullptr);
    client.ResetStatistics();
    UPLOAD_PART_REQUEST part = PartOfU(1, 1);
    AWS_IO io;
    Put(file.path, part, io);
    EXPECT_TRUE(io.RequestFailure());
    // One attempt plus the 2 allowed retries gives 3 requests before giving up.
    EXPECT_EQ(server.Requests().size(), 3u);
    const AWS_StatisticsData statistics = client.GetStatistics();
    EXPECT_EQ(statistics.failed_parts, 1u);
    EXPECT_EQ(statistics.failed_files, 0u);  // the file is given up by its completion
    EXPECT_GT(statistics.bytes_sent, 0);
    EXPECT_EQ(statistics.transferred_bytes, 0u);
  }
}

TEST_F(PutFixture, DroppedConnectionIsRetried) {
  const std::string bytes = Pattern(20000);
  TempFile file(bytes);
  // An empty reply closes the connection without an HTTP response, which counts as a failed
  // transfer to retry.
  loopback::Server server({[](const loopback::Request&) { return std::string(); }, EchoETag()});
  Use(server);
  client.SetRetry(1, 0, nullptr);
  UPLOAD_PART_REQUEST part;
  AWS_IO io;
  Put(file.path, part, io);
  EXPECT_TRUE(io.RequestSuccess()) << io.result_data.GetErrorText();
  // The last request is the successful retry and carries the whole file.
  EXPECT_EQ(server.Requests().back().body, bytes);
}

TEST_F(PutFixture, MissingFileFailsWithoutARequest) {
  loopback::Server server({});
  Use(server);
  client.ResetStatistics();
  UPLOAD_PART_REQUEST part;
  AWS_IO io;
  Put("/tmp/corvantis-no-such-file", part, io);
  EXPECT_TRUE(io.RequestFailure());
  // The failure comes from opening the file, before any connection is made.
  EXPECT_NE(io.result_data.internal_error_text.find("Could not open file: "), std::string::npos);
  EXPECT_TRUE(server.Requests().empty());
  const AWS_StatisticsData statistics = client.GetStatistics();
  EXPECT_EQ(statistics.failed_files, 1u);
  ASSERT_EQ(statistics.errors.size(), 1u);
  EXPECT_EQ(statistics.errors[0].name, "/tmp/corvantis-no-such-file");
}

TEST_F(PutFixture, IdenticalObjectIsCopiedWithThisFilesOwnHeaders) {
  const std::string bytes = "same bytes";
  TempFile file(bytes);
  const std::string copy_result =
      "<CopyObjectResult><ETag>&quot;" + Md5Hex(bytes) + "&quot;</ETag></CopyObjectResult>";
  loopback::Server server({Fixed("200 OK", copy_result)});
  Use(server);
  // 1000 is above the 10-byte file size, so the MD5 index is consulted before uploading.
  client.SetMaxSizeMD5ExistCheck(1000);
  client.ResetStatistics();
  MD5_INDEX index;
  index.bucket = "src";
  // Maps the file's MD5 to an existing key in bucket "src", so a server-side copy replaces the
  // upload.
  index.index[Md5Hex(bytes)] = "old/key";
  UPLOAD_PART_REQUEST part;
  AWS_IO io;
  io.request_headers["x-amz-meta-corvants-modified-time"] = "mine";
  Put(file.path, part, io, &index);
  EXPECT_TRUE(io.RequestSuccess());
  EXPECT_EQ(duplicated, "old/key");
  const loopback::Request request = server.Requests().at(0);
  // The copy source is the index's bucket and key joined as /bucket/key.
  EXPECT_EQ(request.headers.at("x-amz-copy-source"), "/src/old/key");
  // REPLACE makes the copy take this request's headers instead of the source object's metadata.
  EXPECT_EQ(request.headers.at("x-amz-metadata-directive"), "REPLACE");
  EXPECT_EQ(request.headers.at("x-amz-meta-corvants-modified-time"), "mine");
  const AWS_StatisticsData statistics = client.GetStatistics();
  EXPECT_EQ(statistics.duplicated_files, 1u);
  EXPECT_EQ(statistics.completed_files, 1u);
  // The copied object's size counts as transferred even though no body was sent.
  EXPECT_EQ(statistics.transferred_bytes, bytes.size());
}

TEST_F(PutFixture, CopyWithAnotherETagFallsBackToAnUploadThatJoinsTheIndex) {
  const std::string bytes = "bytes";
  TempFile file(bytes);
  loopback::Server server(
      {Fixed("200 OK", "<CopyObjectResult><ETag>x-2</ETag></CopyObjectResult>"), EchoETag()});
  Use(server);
  client.SetMaxSizeMD5ExistCheck(1000);
  MD5_INDEX index;
  index.index[Md5Hex(bytes)] = "other";
  UPLOAD_PART_REQUEST part;
  AWS_IO io;
  Put(file.path, part, io, &index);
  EXPECT_TRUE(io.RequestSuccess());
  EXPECT_TRUE(duplicated.empty());
  EXPECT_EQ(server.Requests().size(), 2u);
  // The first key of an ETag stays.
  EXPECT_EQ(index.index.at(Md5Hex(bytes)), "other");
}

TEST_F(PutFixture, FileAboveThePreCheckLimitIsUploadedWithoutLookingUp) {
  const std::string bytes = Pattern(2000);
  TempFile file(bytes);
  loopback::Server server({EchoETag()});
  Use(server);
  // The 2000-byte file exceeds the limit by one byte, so no copy is tried and the first request is
  // the PUT.
  client.SetMaxSizeMD5ExistCheck(1999);
  MD5_INDEX index;
  index.index[Md5Hex(bytes)] = "other";
  UPLOAD_PART_REQUEST part;
  AWS_IO io;
  Put(file.path, part, io, &index);
  EXPECT_TRUE(io.RequestSuccess());
  EXPECT_EQ(server.Requests().at(0).method, "PUT");
  EXPECT_EQ(server.Requests().at(0).body, bytes);
}

TEST_F(PutFixture, UploadTimeConditionSkipsOrRefuses) {
  TempFile file("12345");
  const struct {
    const char* condition;
    bool skipped;
    bool failed;
  } cases[] = {
      {"size > 100", true, false},
      {"name > 1", false, true},  // cannot be decided: nothing is uploaded
      {"nonsense +", false, true},
  };
  for (const auto& c : cases) {
    loopback::Server server({});
    Use(server);
    client.ResetStatistics();
    UPLOAD_PART_REQUEST part;
    AWS_IO io;
    // skipped carries over from the previous case, so each case also checks that PutObject rewrote
    // it.
    Put(file.path, part, io, nullptr, c.condition);
    EXPECT_EQ(skipped, c.skipped) << c.condition;
    EXPECT_EQ(io.RequestFailure(), c.failed) << c.condition;
    // Whether skipped or refused, the condition is decided before any request is made.
    EXPECT_TRUE(server.Requests().empty()) << c.condition;
    const AWS_StatisticsData statistics = client.GetStatistics();
    EXPECT_EQ(statistics.skipped_files, c.skipped ? 1u : 0u) << c.condition;
    EXPECT_EQ(statistics.failed_files, c.failed ? 1u : 0u) << c.condition;
  }
}

TEST_F(PutFixture, FolderMarkerSendsAnEmptyBody) {
  loopback::Server server({EchoETag()});
  Use(server);
  UPLOAD_PART_REQUEST part;
  AWS_IO io;
  // With true, the path "dir/" is a folder marker and no file is read.
  PutObject(client, "b", "dir/", "", "", "", {}, "dir/", true, part, nullptr, duplicated, "",
            &skipped, io);
  EXPECT_TRUE(io.RequestSuccess()) << io.result_data.GetErrorText();
  const loopback::Request request = server.Requests().at(0);
  EXPECT_EQ(request.target, "/b/dir%2f");
  EXPECT_EQ(request.body, "");
  // The Content-MD5 of an empty body is still sent.
  EXPECT_EQ(request.headers.at("content-md5"), "1B2M2Y8AsgTpgAmY7PhCfg==");
}

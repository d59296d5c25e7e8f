/*
 * Runs the upload-time condition "etag != s3_etag" against a loopback server whose single answer
 * is either a 404 or a 200 carrying a fixed ETag. A temporary file of 11 MiB plus 3 bytes is
 * compared with object ETags built here from the same bytes, whole or part by part. Each case
 * states whether CheckUploadCondition should skip the file or upload it for the part size it is
 * given.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/hashes.hpp"
#include "s3client/transport_io.hpp"
#include "unit/s3client/loopback_client.hpp"
#include "upload/upload_condition.hpp"

// The upload-time condition (-nobucketlisting) compares the file with its
// object the way the file is uploaded: a file sent in parts has a multipart
// ETag, and so has its object.

namespace {

constexpr uint64_t kMiB = 1048576;

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[16];
  return Hash2String(digest, CalculateMD5(digest, bytes.data(), bytes.size()));
}

// The ETag S3 gives the bytes uploaded in parts of part_size.
std::string MultipartETag(const std::string& bytes, uint64_t part_size) {
  // Hashes each part of part_size with MD5, the last part shorter, then joins the raw 16-byte
  // digests and hashes them again. For 11 MiB plus 3 bytes, 5 MiB parts give three digests and a
  // tag ending in -3, while 6 MiB parts give two digests and -2.
  std::string digests;
  size_t count = 0;
  for (size_t at = 0; at < bytes.size(); at += part_size, ++count) {
    unsigned char digest[16];
    CalculateMD5(digest, bytes.data() + at, std::min<size_t>(part_size, bytes.size() - at));
    digests.append(reinterpret_cast<const char*>(digest), sizeof digest);
  }
  return Md5Hex(digests) + "-" + std::to_string(count);
}

struct ConditionFile {
  std::string path;
  explicit ConditionFile(const std::string& bytes) {
    // mkstemp fills in the X's of name in place, so name holds the real path afterwards. A short
    // write clears path, and the test asserts on that before it uses the file.
    char name[] = "/tmp/corvantis-cond-XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) path.clear();
    close(fd);
  }
  ~ConditionFile() { unlink(path.c_str()); }
};

using UploadCondition = LoopbackClient;

}  // namespace

TEST_F(UploadCondition, FileComparesWithItsObjectAsItIsUploaded) {
  std::string bytes(11 * kMiB + 3, '\0');
  // The byte pattern changes along the file, so the parts have different digests and the 5 MiB and
  // 6 MiB tags cannot match.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 7);
  const ConditionFile file(bytes);
  ASSERT_FALSE(file.path.empty());
  const std::string five_mib_parts = MultipartETag(bytes, 5 * kMiB);
  const std::string six_mib_parts = MultipartETag(bytes, 6 * kMiB);
  const struct {
    const char* label;
    std::string object_etag;  // empty: no object
    uint64_t part_size;
    bool skipped;
  } cases[] = {
      {"same parts", five_mib_parts, 5 * kMiB, true},
      {"other parts", six_mib_parts, 5 * kMiB, false},
      {"parts against one request", five_mib_parts, 0, false},
      {"one request against parts", Md5Hex(bytes), 5 * kMiB, true},
      {"one request", Md5Hex(bytes), 0, true},
      {"no object", "", 5 * kMiB, false},
  };
  for (const auto& c : cases) {
    loopback::Server server(
        {c.object_etag.empty()
             ? loopback::Fixed("404 Not Found")
             : loopback::Fixed("200 OK", "", "ETag: \"" + c.object_etag + "\"\r\n")});
    Use(server);
    AWS_IO io;
    // Starts at the opposite of the expected value, so a call that never writes skipped fails the
    // check.
    bool skipped = !c.skipped;
    const bool upload = CheckUploadCondition(client, "b", "k", file.path, "etag != s3_etag",
                                             c.part_size, &skipped, io, nullptr);
    EXPECT_EQ(skipped, c.skipped) << c.label;
    EXPECT_EQ(upload, !c.skipped) << c.label;
    EXPECT_FALSE(io.result_data.HasInternalError())
        << c.label << ": " << io.result_data.GetErrorText();
    // In every case, the 404 case included, the object is first read with a HEAD.
    EXPECT_EQ(server.Requests().at(0).method, "HEAD") << c.label;
  }
}

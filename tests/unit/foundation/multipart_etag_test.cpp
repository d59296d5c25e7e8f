#include "foundation/multipart_etag.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "foundation/hashes.hpp"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// A file of `size` bytes valued i % 251, open for reading at offset 0.
class PartedFile : public ::testing::Test {
 protected:
  void Write(std::size_t size) {
    char name[] = "/tmp/corvantis-etag-XXXXXX";
    fd_ = ::mkstemp(name);
    ASSERT_GE(fd_, 0);
    ::unlink(name);
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i % 251);
    ASSERT_EQ(::write(fd_, content.data(), size), static_cast<ssize_t>(size));
    ::lseek(fd_, 0, SEEK_SET);
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd_ = -1;
};

TEST_F(PartedFile, KnownETags) {
  // Computed independently: MD5 of the 5 MiB parts' MD5s, "-", the part count.
  const struct {
    std::size_t size;
    off_t start;
    std::string etag;
    std::uint64_t parts;
  } cases[] = {
      {12 * kMiB, 0, "7df28755d1a6cc911533a3b50170cf7d-3", 3},
      {12 * kMiB, 1000, "21bf9b68eaf0ca2dd77d9b7087df57df-3", 3},
      {10 * kMiB, 0, "1e4f501cf04fe65dfa57940273a0cecf-2", 2},
      {0, 0, "59adb24ef3cdbe0297f05b395827453f-1", 1},
  };
  for (const auto& c : cases) {
    Write(c.size);
    ::lseek(fd_, c.start, SEEK_SET);
    std::string etag;
    std::uint64_t parts = 99;
    EXPECT_TRUE(CalculateMultipartETag(fd_, 5 * kMiB, etag, parts)) << c.size;
    EXPECT_EQ(etag, c.etag) << c.size;
    EXPECT_EQ(parts, c.parts) << c.size;
    ::close(fd_);
    fd_ = -1;
  }
}

// One reading gives the whole-file MD5 and the parts, also when the part
// size does not line up with the reading blocks; both agree with digests made
// separately, part by part.
TEST_F(PartedFile, WholeDigestAndPartsFromOneReading) {
  const std::uint64_t part = 3 * kMiB + 7;
  const std::size_t size = 7 * kMiB + 123;
  const off_t start = 1000;
  Write(size);
  std::string expectedParts;
  std::uint64_t expectedCount = 0;
  for (std::uint64_t at = start; at < size; at += part, ++expectedCount) {
    ::lseek(fd_, static_cast<off_t>(at), SEEK_SET);
    unsigned char digest[kMaxDigestLength];
    ASSERT_EQ(CalculateHash(digest, nullptr, part, fd_, false), kMD5Length);
    expectedParts.append(reinterpret_cast<const char*>(digest), kMD5Length);
  }
  unsigned char expected[kMaxDigestLength];
  ASSERT_EQ(CalculateMD5(expected, expectedParts.data(), expectedParts.size()), kMD5Length);
  unsigned char expectedWhole[kMaxDigestLength];
  ::lseek(fd_, start, SEEK_SET);
  ASSERT_EQ(CalculateHash(expectedWhole, nullptr, 0, fd_, false), kMD5Length);

  ::lseek(fd_, start, SEEK_SET);
  std::string etag;
  std::uint64_t parts = 0;
  unsigned char whole[kMaxDigestLength];
  ASSERT_TRUE(CalculateMultipartETag(fd_, part, etag, parts, whole));
  EXPECT_EQ(etag, Hash2String(expected, kMD5Length) + "-" + std::to_string(expectedCount));
  EXPECT_EQ(parts, expectedCount);
  EXPECT_EQ(Hash2String(whole, kMD5Length), Hash2String(expectedWhole, kMD5Length));
  EXPECT_EQ(::lseek(fd_, 0, SEEK_CUR), static_cast<off_t>(size));  // left at the end
}

TEST_F(PartedFile, NoDigestWithoutAPartSizeOrAFile) {
  Write(100);
  std::string etag = "old";
  std::uint64_t parts = 99;
  EXPECT_FALSE(CalculateMultipartETag(fd_, 0, etag, parts));
  EXPECT_EQ(etag, "");
  EXPECT_EQ(parts, 0u);
  etag = "old";
  EXPECT_FALSE(CalculateMultipartETag(-1, 5 * kMiB, etag, parts));
  EXPECT_EQ(etag, "");
  EXPECT_EQ(parts, 0u);
}

}  // namespace

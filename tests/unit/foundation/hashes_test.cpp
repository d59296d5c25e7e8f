/*
 * Tests the digest helpers: hex formatting, MD5 and SHA-256 over streams, buffers, descriptors and
 * piecewise builders, and HMAC with SHA-256 or SHA-1. HashOfText runs a string stream through
 * CalculateHash and serves as the reference that buffer, builder and file digests are compared
 * against. CalculateHash reports failure by returning length 0. With a descriptor, it stops at the
 * byte limit and leaves the file offset just past the last byte read.
 */
#include "foundation/hashes.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "selftest/hash_signature_tables.hpp"

namespace {

std::string HashOfText(const std::string& text, bool sha256) {
  std::istringstream stream(text);
  // kMaxDigestLength fits either digest; the returned length says how many bytes were written.
  unsigned char digest[kMaxDigestLength];
  // A limit of 0 digests the whole stream, and kNoFile makes CalculateHash read the stream instead
  // of a descriptor.
  const std::size_t length = CalculateHash(digest, &stream, 0, kNoFile, sha256);
  return Hash2String(digest, length);
}

TEST(Hashes, HexOfBytes) {
  const unsigned char bytes[] = {0x00, 0xFF, 0x10};
  EXPECT_EQ(Hash2String(bytes, 3), "00ff10");
  EXPECT_EQ(Hash2String(bytes, 0), "");
  std::string text = "left over";
  // BytesToHex replaces the text rather than appending to it, as the left-over string shows; with
  // 0 bytes it becomes empty.
  BytesToHex(bytes, 3, text);
  EXPECT_EQ(text, "00ff10");
  BytesToHex(bytes, 0, text);
  EXPECT_EQ(text, "");
}

TEST(Hashes, PublishedDigestsOfStreams) {
  for (const DigestRow& row : DigestRows()) {
    // The table line is streamed so a failing row can be found.
    EXPECT_EQ(HashOfText(row.input, row.sha256), row.expected) << "row at line " << row.line;
  }
  // An empty stream still yields a full digest of no bytes, unlike the failing sources below,
  // which return 0.
  EXPECT_EQ(HashOfText("", false), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Hashes, BufferDigestsMatchStreamDigests) {
  unsigned char digest[kMaxDigestLength];
  ASSERT_EQ(CalculateMD5(digest, "abc", 3), kMD5Length);
  EXPECT_EQ(Hash2String(digest, kMD5Length), HashOfText("abc", false));
  ASSERT_EQ(CalculateSHA256(digest, "abc", 3), kSHA256Length);
  EXPECT_EQ(Hash2String(digest, kSHA256Length), HashOfText("abc", true));
}

TEST(Hashes, DigestBuiltInPiecesStartsAgainAfterFinish) {
  DigestBuilder builder(true);
  builder.Add("a", 1);
  // Adding zero bytes must leave the builder's state unchanged.
  builder.Add("", 0);
  builder.Add("bc", 2);
  unsigned char digest[kMaxDigestLength];
  ASSERT_EQ(builder.Finish(digest), kSHA256Length);
  EXPECT_EQ(Hash2String(digest, kSHA256Length), HashOfText("abc", true));
  // Finish resets the builder, so a second Finish with nothing added gives the digest of empty
  // input.
  ASSERT_EQ(builder.Finish(digest), kSHA256Length);
  EXPECT_EQ(Hash2String(digest, kSHA256Length), HashOfText("", true));
}

TEST(Hashes, UnreadableSourceGivesNoDigest) {
  unsigned char digest[kMaxDigestLength];
  // A null stream together with kNoFile leaves no source, so the length is 0.
  EXPECT_EQ(CalculateHash(digest, nullptr, 0, kNoFile, false), 0u);
  std::istringstream broken("abc");
  broken.setstate(std::ios::badbit);
  // A stream already in a bad state counts as unreadable, even though it holds data.
  EXPECT_EQ(CalculateHash(digest, &broken, 0, kNoFile, true), 0u);
  // A folder opens but cannot be read: an error, not the digest of no bytes.
  const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  // A descriptor other than kNoFile is read instead of the stream, which may then be null.
  EXPECT_EQ(CalculateHash(digest, nullptr, 0, folder, false), 0u);
  ::close(folder);
}

class HashFile : public ::testing::Test {
 protected:
  void Write(std::size_t size) {
    char name[] = "/tmp/corvantis-hash-XXXXXX";
    fd_ = ::mkstemp(name);
    ASSERT_GE(fd_, 0);
    ::unlink(name);
    content_.resize(size);
    // Values cycle 0 to 250; with a prime period the pattern does not line up with power-of-two
    // boundaries, so digesting the wrong span would change the result.
    for (std::size_t i = 0; i < size; ++i) content_[i] = static_cast<char>(i % 251);
    // The write leaves the offset at the end, so it is rewound before hashing.
    ASSERT_EQ(::write(fd_, content_.data(), size), static_cast<ssize_t>(size));
    ::lseek(fd_, 0, SEEK_SET);
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
  }
  std::string MD5Of(std::size_t bytes) const {
    unsigned char digest[kMaxDigestLength];
    // MD5 of the first bytes of content_, the reference each file digest must match.
    return Hash2String(digest, CalculateMD5(digest, content_.data(), bytes));
  }
  int fd_ = -1;
  std::string content_;
};

// 1048576 bytes, so 5 * kMiB is 5242880.
constexpr std::uint64_t kMiB = 1024 * 1024;

TEST_F(HashFile, LimitCutsTheFile) {
  Write(12 * kMiB);
  unsigned char digest[kMaxDigestLength];
  // Only the first 5 MiB of the 12 MiB file are digested.
  ASSERT_EQ(CalculateHash(digest, nullptr, 5 * kMiB, fd_, false), kMD5Length);
  EXPECT_EQ(Hash2String(digest, kMD5Length), MD5Of(5 * kMiB));
  // The file is left right after the last byte digested.
  EXPECT_EQ(::lseek(fd_, 0, SEEK_CUR), static_cast<off_t>(5 * kMiB));
}

TEST_F(HashFile, LimitBeyondTheEndDigestsAll) {
  Write(3 * kMiB + 7);
  unsigned char digest[kMaxDigestLength];
  // The limit exceeds the 3145735 bytes written, so reading stops at end of file and the whole
  // file is digested.
  ASSERT_EQ(CalculateHash(digest, nullptr, 5 * kMiB, fd_, false), kMD5Length);
  EXPECT_EQ(Hash2String(digest, kMD5Length), MD5Of(3 * kMiB + 7));
}

TEST(Hmac, PublishedValues) {
  const std::string key20(20, '\x0b');
  const std::string keyAA(20, '\xaa');
  const std::string data50(50, '\xdd');
  const struct {
    bool sha256;
    std::string key;
    std::string data;
    std::string expected;
  } cases[] = {
      {true, key20, "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {true, "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {true, keyAA, data50, "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {false, "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {true, "", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
  };
  for (const auto& c : cases) {
    unsigned char digest[kMaxDigestLength];
    // The length is 32 for SHA-256 and 20 for SHA-1, half the length of each expected hex string.
    const std::size_t length =
        CalculateHMAC(digest, c.key.data(), c.key.size(), c.data.data(), c.data.size(), c.sha256);
    EXPECT_EQ(Hash2String(digest, length), c.expected) << c.data;
  }
}

// Every thread keeps its own contexts: threads that interleave keys and
// digests all get the published values.
TEST(Hmac, ThreadsHashingAtOnceAgree) {
  const std::string key(20, '\x0b');
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread alternates SHA-256 and SHA-1 HMAC with a plain MD5, so digest kinds interleave
    // both within and across threads.
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        unsigned char digest[kMaxDigestLength];
        const bool sha256 = i % 2 == 0;
        const std::size_t length =
            CalculateHMAC(digest, key.data(), key.size(), "Hi There", 8, sha256);
        const std::string expected =
            sha256 ? "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"
                   : "b617318655057264e28bc0b6fb378c8ef146be00";
        // Mismatches are counted in an atomic rather than asserted inside the thread, then checked
        // once after all threads join.
        if (Hash2String(digest, length) != expected) ++wrong;
        if (CalculateMD5(digest, "abc", 3) != kMD5Length ||
            Hash2String(digest, kMD5Length) != "900150983cd24fb0d6963f7d28e17f72") {
          ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(Hmac, Sha1InBase64) {
  // The 20-byte HMAC-SHA1 comes back as 28 Base64 characters, ending in one '=' pad.
  EXPECT_EQ(HMAC_SHA1_Base64("key", "The quick brown fox jumps over the lazy dog"),
            "3nybhbi3iqa8ino29wqQcBydtNk=");
}

}  // namespace

/*
 * Computes the S3-style multipart MD5 of an open file in one pass. CalculateMultipartMD5 measures
 * the bytes left, and PartedReading reads them in 1 MiB blocks. Each block feeds a whole-file
 * DigestBuilder and a per-part builder whose 16-byte results are appended to a string. The MD5 of
 * that string is the result, which CalculateMultipartETag formats with the part count.
 */
#include "foundation/multipart_etag.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "foundation/hashes.hpp"

namespace {

// Bytes from the file's current position to its end; -1 when unknown.
long long RemainingBytes(int fd) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return -1;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return -1;
  // A position beyond the end counts as nothing left rather than as a negative size.
  return position > info.st_size ? 0 : static_cast<long long>(info.st_size - position);
}

// Reads the file in large blocks: each byte feeds the whole-file digest and
// the digest of the part it belongs to.
class PartedReading {
 public:
  PartedReading(std::uint64_t size, std::uint64_t partSize)
      : size_(size), partSize_(partSize), partLeft_(size < partSize ? size : partSize) {}

  // False when the file ends early or cannot be read.
  bool Run(int fd, DigestBuilder& whole, std::string& partDigests) {
    std::vector<char> block(kReadBlock);
    std::uint64_t done = 0;
    while (done < size_) {
      const std::uint64_t left = size_ - done;
      const std::size_t wanted =
          left < block.size() ? static_cast<std::size_t>(left) : block.size();
      const ssize_t got = ReadBlock(fd, block.data(), wanted);
      // Zero means the file is shorter than the size measured at the start; that and a read error
      // both fail.
      if (got <= 0) return false;
      whole.Add(block.data(), static_cast<std::size_t>(got));
      if (!FeedParts(block.data(), static_cast<std::size_t>(got), done, partDigests)) return false;
      done += static_cast<std::uint64_t>(got);
    }
    if (size_ == 0) return EndPart(partDigests);  // an empty file is one empty part
    return true;
  }

 private:
  static constexpr std::size_t kReadBlock = 1 << 20;

  static ssize_t ReadBlock(int fd, char* buffer, std::size_t wanted) {
    for (;;) {
      const ssize_t got = ::read(fd, buffer, wanted);
      if (got >= 0 || errno != EINTR) return got;
    }
  }

  bool FeedParts(const char* bytes, std::size_t length, std::uint64_t done,
                 std::string& partDigests) {
    std::size_t used = 0;
    while (used < length) {
      // A block may span part boundaries: with 2-byte parts and a 5-byte block, the loop takes 2,
      // 2, then 1.
      const std::size_t take =
          partLeft_ < length - used ? static_cast<std::size_t>(partLeft_) : length - used;
      part_.Add(bytes + used, take);
      used += take;
      partLeft_ -= take;
      if (partLeft_ != 0) continue;
      if (!EndPart(partDigests)) return false;
      const std::uint64_t rest = size_ - (done + used);
      // After the final part, rest is 0, which leaves partLeft_ at 0 exactly when the block has no
      // bytes left.
      partLeft_ = rest < partSize_ ? rest : partSize_;
    }
    return true;
  }

  bool EndPart(std::string& partDigests) {
    unsigned char digest[kMaxDigestLength];
    // Finish restarts the builder, so the same part_ serves every part; any length other than 16
    // fails.
    if (part_.Finish(digest) != kMD5Length) return false;
    partDigests.append(reinterpret_cast<const char*>(digest), kMD5Length);
    return true;
  }

  std::uint64_t size_;
  std::uint64_t partSize_;
  std::uint64_t partLeft_;
  DigestBuilder part_{false};
};

}  // namespace

std::size_t CalculateMultipartMD5(unsigned char* digest, int fd, std::uint64_t partSize,
                                  std::uint64_t& partCount, unsigned char* wholeDigest) {
  // Cleared first so that every failure path leaves it 0; it is set only on success.
  partCount = 0;
  const long long remaining = RemainingBytes(fd);
  if (partSize == 0 || remaining < 0) return 0;
  const auto size = static_cast<std::uint64_t>(remaining);
  // Ceiling division: 5 bytes in 2-byte parts give 3 parts, and an empty file still counts as 1.
  const std::uint64_t parts = size == 0 ? 1 : (size + partSize - 1) / partSize;
  std::string partDigests;
  // The reserve is capped at 10,000 parts (160,000 bytes); beyond that the string simply grows.
  partDigests.reserve(static_cast<std::size_t>(parts < 10000 ? parts : 10000) * kMD5Length);
  DigestBuilder whole(false);
  PartedReading reading(size, partSize);
  if (!reading.Run(fd, whole, partDigests)) return 0;
  if (wholeDigest != nullptr && whole.Finish(wholeDigest) != kMD5Length) return 0;
  if (CalculateMD5(digest, partDigests.data(), partDigests.size()) != kMD5Length) return 0;
  partCount = parts;
  return kMD5Length;
}

bool CalculateMultipartETag(int fd, std::uint64_t partSize, std::string& etag,
                            std::uint64_t& partCount, unsigned char* wholeDigest) {
  unsigned char digest[kMaxDigestLength];
  if (CalculateMultipartMD5(digest, fd, partSize, partCount, wholeDigest) != kMD5Length) {
    etag.clear();
    return false;
  }
  etag = Hash2String(digest, kMD5Length) + "-" + std::to_string(partCount);
  return true;
}

bool IsMultipartETag(const std::string& etag) {
  return etag.find('-') != std::string::npos;
}

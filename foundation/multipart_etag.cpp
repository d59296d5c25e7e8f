#include "foundation/multipart_etag.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/hashes.hpp"

namespace {

// Bytes from the file's current position to its end; -1 when unknown.
long long RemainingBytes(int fd) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return -1;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return -1;
  return position > info.st_size ? 0 : static_cast<long long>(info.st_size - position);
}

// MD5 of the next `size` bytes of the file; false when fewer could be read
// (a read error, or the file shrank while it was read).
bool PartMD5(int fd, std::uint64_t size, unsigned char* digest) {
  const off_t start = ::lseek(fd, 0, SEEK_CUR);
  if (start < 0) return false;
  if (size == 0) return CalculateMD5(digest, "", 0) == kMD5Length;
  if (CalculateHash(digest, nullptr, size, fd, false) != kMD5Length) return false;
  return ::lseek(fd, 0, SEEK_CUR) == start + static_cast<off_t>(size);
}

}  // namespace

std::size_t CalculateMultipartMD5(unsigned char* digest, int fd, std::uint64_t partSize,
                                  std::uint64_t& partCount) {
  partCount = 0;
  const long long remaining = RemainingBytes(fd);
  if (partSize == 0 || remaining < 0) return 0;
  const auto size = static_cast<std::uint64_t>(remaining);
  const std::uint64_t parts = size == 0 ? 1 : (size + partSize - 1) / partSize;
  std::string partDigests;
  partDigests.reserve(static_cast<std::size_t>(parts < 10000 ? parts : 10000) * kMD5Length);
  for (std::uint64_t i = 0; i < parts; ++i) {
    const std::uint64_t thisPart = i + 1 < parts ? partSize : size - i * partSize;
    unsigned char partDigest[kMD5Length];
    if (!PartMD5(fd, thisPart, partDigest)) return 0;
    partDigests.append(reinterpret_cast<const char*>(partDigest), kMD5Length);
  }
  if (CalculateMD5(digest, partDigests.data(), partDigests.size()) != kMD5Length) return 0;
  partCount = parts;
  return kMD5Length;
}

bool CalculateMultipartETag(int fd, std::uint64_t partSize, std::string& etag,
                            std::uint64_t& partCount) {
  unsigned char digest[kMaxDigestLength];
  if (CalculateMultipartMD5(digest, fd, partSize, partCount) != kMD5Length) {
    etag.clear();
    return false;
  }
  etag = Hash2String(digest, kMD5Length) + "-" + std::to_string(partCount);
  return true;
}

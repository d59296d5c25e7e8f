#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "commands/md5.hpp"
#include "foundation/base64.hpp"
#include "foundation/hashes.hpp"
#include "foundation/multipart_etag.hpp"
#include "platform/console_print.hpp"
#include "shell/handler_toolkit.hpp"

namespace {

constexpr std::uint64_t kFirstPartLimit = 5242880;  // 5 MiB
constexpr std::uint64_t kMegabyte = 1048576;
constexpr long kMinPartMegabytes = 5;
constexpr long kMaxPartMegabytes = 1000;

void PrintDigestPair(const char* label, const unsigned char* digest, std::size_t length) {
  platform::ConsolePrintf("%S\"%S\"\n", label, Hash2String(digest, length).c_str());
  platform::ConsolePrintf("MD5 (Base64 Encoded): \"%S\"\n", Base64Encode(digest, length).c_str());
}

// Only files with an end are digested: a pipe would block the open for
// good and a character device (/dev/zero) never ends, and neither stops at
// Ctrl-C. A folder opens for reading but holds no content to digest.
bool HasContentToDigest(mode_t mode) {
  return S_ISREG(mode) || S_ISBLK(mode);
}

// Digests the whole file through a stream; false when it cannot be read.
bool PrintWholeFileDigest(const std::string& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0 || !HasContentToDigest(info.st_mode)) return false;
  std::ifstream stream(file, std::ios::binary);
  if (!stream.is_open()) return false;
  unsigned char digest[kMaxDigestLength];
  const std::size_t length = CalculateHash(digest, &stream, 0, kNoFile, false);
  if (length == 0) return false;
  PrintDigestPair("MD5: ", digest, length);
  return true;
}

// What has no content to digest is refused like a file that cannot be
// opened. The open does not wait for a pipe's writer; the reads do block.
int OpenFile(const std::string& file) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd >= 0 && (fstat(fd, &info) != 0 || !HasContentToDigest(info.st_mode) ||
                  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
    close(fd);
    fd = -1;
  }
  return fd;
}

void PrintOpenError(const std::string& file) {
  platform::ConsolePrintf("Error opening \"%S\".\n", file.c_str());
}

int OpenForReading(const std::string& file) {
  const int fd = OpenFile(file);
  if (fd < 0) PrintOpenError(file);
  return fd;
}

// The whole file and its first 5 MiB, read both through a descriptor and a
// stream, each from the start: the digests must agree.
bool PrintTestForm(const std::string& file) {
  const int fd = OpenForReading(file);
  if (fd < 0) return false;
  unsigned char digest[kMaxDigestLength];
  std::ifstream stream(file, std::ios::binary);
  // A read that fails half-way gives no digest: nothing empty is printed.
  std::size_t length = CalculateHash(digest, nullptr, 0, fd, false);
  if (length != 0) PrintDigestPair("MD5: ", digest, length);
  if (length != 0) length = CalculateHash(digest, &stream, kFirstPartLimit, kNoFile, false);
  if (length != 0) PrintDigestPair("MD5 (first 5MB): ", digest, length);
  if (length != 0 && lseek(fd, 0, SEEK_SET) == 0) {
    length = CalculateHash(digest, nullptr, kFirstPartLimit, fd, false);
  } else {
    length = 0;
  }
  if (length != 0) PrintDigestPair("MD5 (first 5MB): ", digest, length);
  close(fd);
  return length != 0;
}

// The leading decimal number of the flag's value; 0 when there is none.
long PartMegabytes(const std::string& value) {
  long number = 0;
  size_t i = 0;
  const bool negative = !value.empty() && value[0] == '-';
  if (negative || (!value.empty() && value[0] == '+')) i = 1;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9' && number < 1000000; ++i) {
    number = number * 10 + (value[i] - '0');
  }
  number = negative ? -number : number;
  if (number < kMinPartMegabytes) return kMinPartMegabytes;
  return number > kMaxPartMegabytes ? kMaxPartMegabytes : number;
}

void PrintMultipartHeader(long megabytes) {
  platform::ConsolePrintf("\nMultipart MD5 calculation....\n");
  platform::ConsolePrintf("Part size: %ldMB\n", megabytes);
}

void PrintMultipartETag(long megabytes, std::uint64_t parts, const std::string& etag) {
  platform::ConsolePrintf("Multipart MD5 (part size=%ldMB, parts=%llu): \"%S\"\n", megabytes,
                          static_cast<unsigned long long>(parts), etag.c_str());
}

bool PrintMultipartForm(const std::string& file, const std::string& value) {
  const long megabytes = PartMegabytes(value);
  PrintMultipartHeader(megabytes);
  const int fd = OpenForReading(file);
  if (fd < 0) return false;
  std::string etag;
  std::uint64_t parts = 0;
  const bool made =
      CalculateMultipartETag(fd, static_cast<std::uint64_t>(megabytes) * kMegabyte, etag, parts);
  close(fd);
  if (!made) {
    platform::ConsolePrintf("Multipart MD5 error.\n");
    return false;
  }
  PrintMultipartETag(megabytes, parts, etag);
  return true;
}

// The whole-file digest and the multipart form from one reading of the file,
// printed as the two separate forms are.
int PrintWholeAndMultipart(const std::string& file, const std::string& value) {
  const long megabytes = PartMegabytes(value);
  const int fd = OpenFile(file);
  unsigned char whole[kMaxDigestLength];
  std::string etag;
  std::uint64_t parts = 0;
  const bool made =
      fd >= 0 && CalculateMultipartETag(fd, static_cast<std::uint64_t>(megabytes) * kMegabyte, etag,
                                        parts, whole);
  if (fd >= 0) close(fd);
  if (made) PrintDigestPair("MD5: ", whole, kMD5Length);
  if (!made) platform::ConsolePrintf("\"%S\" not found.\n", file.c_str());
  PrintMultipartHeader(megabytes);
  if (fd < 0) {
    PrintOpenError(file);
  } else if (!made) {
    platform::ConsolePrintf("Multipart MD5 error.\n");
  } else {
    PrintMultipartETag(megabytes, parts, etag);
  }
  return made ? kStatusSuccess : kStatusFailure;
}

}  // namespace

int Command_md5(CommandArgs args, AWS&, int*) {
  if (args.size() < 2) return kStatusFailure;
  const std::string file = args[1];
  const bool test_form = args.size() > 2 && args[2] == "test";
  std::string value;
  const bool multipart = args.size() > 2 && HasOption(args, "mul", &value);
  if (multipart && !test_form) return PrintWholeAndMultipart(file, value);
  int status = kStatusSuccess;
  if (!PrintWholeFileDigest(file)) {
    platform::ConsolePrintf("\"%S\" not found.\n", file.c_str());
    // A file that cannot be read is a failure, also for scripts that test it.
    status = kStatusFailure;
  }
  if (test_form && !PrintTestForm(file)) return kStatusFailure;
  if (multipart && !PrintMultipartForm(file, value)) return kStatusFailure;
  return status;
}

/*
 * Computes the digests of one upload request in a single pass over a file range. DigestFileRange
 * reads the range in blocks with pread, feeds each block to the MD5 builder and, when asked, to
 * the SHA-256 builder, then FinishDigests turns them into hex and Base64 texts. DigestOfNothing
 * finishes builders that were fed nothing, so a folder marker gets digests in the same form.
 */
#include "upload/upload_range_digest.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "foundation/base64.hpp"
#include "foundation/hashes.hpp"

namespace {

// Each read asks for four hash read blocks, but the buffer is never larger than the range itself.
constexpr size_t kReadBlock = 4 * kHashReadBlock;
// How often the abort flag is looked at while a large range is read.
constexpr uint64_t kAbortCheckBytes = 1 << 20;

// One buffer holds each digest in turn; the MD5 texts are made before the SHA-256 overwrites it.
// sha256_hex is cleared so that a reused output keeps no stale value.
void FinishDigests(DigestBuilder& md5, DigestBuilder* sha256, UploadRangeDigest& out) {
  unsigned char digest[kMaxDigestLength];
  const size_t md5_length = md5.Finish(digest);
  out.md5_hex = Hash2String(digest, md5_length);
  out.md5_base64 = Base64Encode(digest, md5_length);
  out.sha256_hex.clear();
  if (sha256 != nullptr) {
    const size_t sha_length = sha256->Finish(digest);
    out.sha256_hex = Hash2String(digest, sha_length);
  }
}

}  // namespace

int DigestFileRange(int fd, uint64_t start, uint64_t length, bool sha256, UploadRangeDigest& out,
                    const std::atomic<bool>* abort) {
  DigestBuilder md5(false);
  DigestBuilder sha(true);
  // Every byte is read before it is digested: the buffer is left uncleared,
  // and a small range gets a buffer of its own size only.
  const size_t block = static_cast<size_t>(std::min<uint64_t>(kReadBlock, length));
  const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
  uint64_t done = 0;
  // The flag is first checked once a full MiB has been read, so a range of 1 MiB or less is never
  // cancelled.
  uint64_t next_abort_check = kAbortCheckBytes;
  while (done < length) {
    if (done >= next_abort_check) {
      if (abort != nullptr && abort->load()) return ECANCELED;
      next_abort_check += kAbortCheckBytes;
    }
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(block, length - done));
    // A short read is fine: the loop asks for the rest on its next turn, and EINTR just retries.
    const ssize_t got = ::pread(fd, buffer.get(), wanted, static_cast<off_t>(start + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A zero-byte read means the file is now shorter than the range; -1 stays apart from every
    // errno value.
    if (got == 0) return -1;
    md5.Add(buffer.get(), static_cast<size_t>(got));
    if (sha256) sha.Add(buffer.get(), static_cast<size_t>(got));
    done += static_cast<uint64_t>(got);
  }
  FinishDigests(md5, sha256 ? &sha : nullptr, out);
  return 0;
}

UploadRangeDigest DigestOfNothing(bool sha256) {
  DigestBuilder md5(false);
  DigestBuilder sha(true);
  UploadRangeDigest out;
  FinishDigests(md5, sha256 ? &sha : nullptr, out);
  return out;
}

#pragma once
#include <atomic>
#include <cstdint>
#include <string>

// The digests of the bytes one upload request sends, made in a single reading
// of the file: the MD5 (hex and Base64) and, for Signature V4, the SHA-256.
struct UploadRangeDigest {
  std::string md5_hex;
  std::string md5_base64;
  std::string sha256_hex;  // empty when not asked for
};

// Reads `length` bytes of the open file from `start` with positioned reads
// (the descriptor's own position is neither used nor moved). Returns 0, the
// errno of a failed read, or -1 when the file ends before the range does.
// A raised abort flag stops the reading with ECANCELED.
int DigestFileRange(int fd, uint64_t start, uint64_t length, bool sha256, UploadRangeDigest& out,
                    const std::atomic<bool>* abort = nullptr);

// The digest of no bytes at all (a folder marker).
UploadRangeDigest DigestOfNothing(bool sha256);

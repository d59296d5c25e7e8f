#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

struct evp_md_ctx_st;  // the library's digest context

// Digests (MD5, SHA-256, HMAC) over memory, streams and open files, and their
// hexadecimal text. Every function is reentrant: the only state kept is each
// thread's own reusable library context. Failure is a result length of 0,
// never a partial digest.

// Room a digest buffer needs for the longest digest (SHA-256).
inline constexpr std::size_t kMaxDigestLength = 32;
inline constexpr std::size_t kMD5Length = 16;
inline constexpr std::size_t kSHA256Length = 32;
inline constexpr std::size_t kSHA1Length = 20;

// Files and streams are digested in blocks of this size.
inline constexpr std::size_t kHashReadBlock = 16384;

// "No open file" for the file-descriptor arguments below.
inline constexpr int kNoFile = -1;

// An MD5 (or SHA-256) digest fed piece by piece, for one reading to serve
// several digests. Once failed it stays failed until Finish.
class DigestBuilder {
 public:
  explicit DigestBuilder(bool sha256);
  ~DigestBuilder();
  DigestBuilder(const DigestBuilder&) = delete;
  DigestBuilder& operator=(const DigestBuilder&) = delete;

  void Add(const void* bytes, std::size_t length);
  // Writes the digest of everything added and starts again; returns its
  // length, 0 when the library failed on the way.
  std::size_t Finish(unsigned char* digest);

 private:
  void Start();

  struct evp_md_ctx_st* context_;
  bool sha256_;
  bool started_ = false;  // the library's digest is set up, from the first Add on
  bool ok_ = false;
};

// Lower-case hexadecimal, two digits per byte.
std::string Hash2String(const unsigned char* bytes, std::size_t length);
// The same text into `text` (emptied first).
void BytesToHex(const unsigned char* bytes, std::size_t length, std::string& text);

// MD5 (or SHA-256 when `sha256`) of the bytes read from the open file `fd`
// (from its current position) when it is not kNoFile, else from `stream`,
// up to `limit` bytes (0: to the end). A file is left positioned right after
// the last byte digested. Returns the digest length (16 or 32), or 0 when the
// source cannot be read (no source, or a read error part-way).
std::size_t CalculateHash(unsigned char* digest, std::istream* stream, std::uint64_t limit, int fd,
                          bool sha256);

// MD5 of a memory buffer; returns 16 (0 when the library fails).
std::size_t CalculateMD5(unsigned char* digest, const void* bytes, std::size_t length);

// SHA-256 of a memory buffer; returns 32 (0 when the library fails).
std::size_t CalculateSHA256(unsigned char* digest, const void* bytes, std::size_t length);

// HMAC of `data` under `key` with SHA-256 (when `sha256`) or SHA-1. Returns the
// digest length (32 or 20), or 0 when the library fails.
std::size_t CalculateHMAC(unsigned char* digest, const void* key, std::size_t keyLength,
                          const void* data, std::size_t dataLength, bool sha256);

// Base64 of the HMAC-SHA1 of `text` under `key` (the Signature Version 2 form).
// Empty when the library fails.
std::string HMAC_SHA1_Base64(const std::string& key, const std::string& text);

#include "foundation/hashes.hpp"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/base64.hpp"

namespace {

struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

// OpenSSL 3 looks an algorithm up in its provider tables (under a lock) on
// every implicit use; fetched once, the algorithms are used at no such cost.
// They live as long as the process.
const EVP_MD* DigestOf(bool sha256) {
  static const EVP_MD* const kMD5 = [] {
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return fetched != nullptr ? fetched : EVP_md5();
  }();
  static const EVP_MD* const kSHA256 = [] {
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return fetched != nullptr ? fetched : EVP_sha256();
  }();
  return sha256 ? kSHA256 : kMD5;
}

EVP_MAC* FetchedHmac() {
  static EVP_MAC* const kHmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  return kHmac;
}

struct MacContextFree {
  void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};
using MacContext = std::unique_ptr<EVP_MAC_CTX, MacContextFree>;

// Each thread keeps its contexts and initialises them again per digest: no
// allocation per call, and no context is ever shared between threads.
struct ThreadContexts {
  DigestContext digest;
  MacContext hmac[2];  // SHA-1, SHA-256
};

ThreadContexts& ContextsOfThisThread() {
  thread_local ThreadContexts contexts;
  return contexts;
}

EVP_MD_CTX* ThreadDigestContext() {
  DigestContext& context = ContextsOfThisThread().digest;
  if (!context) context.reset(EVP_MD_CTX_new());
  return context.get();
}

// The thread's HMAC context with its digest already chosen; null when the
// library fails.
EVP_MAC_CTX* ThreadHmacContext(bool sha256) {
  MacContext& context = ContextsOfThisThread().hmac[sha256 ? 1 : 0];
  if (context || FetchedHmac() == nullptr) return context.get();
  MacContext made(EVP_MAC_CTX_new(FetchedHmac()));
  if (!made) return nullptr;
  char digestName[8];
  std::snprintf(digestName, sizeof digestName, "%s", sha256 ? "SHA256" : "SHA1");
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
      OSSL_PARAM_construct_end()};
  if (EVP_MAC_CTX_set_params(made.get(), params) != 1) return nullptr;
  context = std::move(made);
  return context.get();
}

std::size_t DigestBuffer(unsigned char* digest, const void* bytes, std::size_t length,
                         bool sha256) {
  EVP_MD_CTX* context = ThreadDigestContext();
  unsigned int written = 0;
  if (context == nullptr || EVP_DigestInit_ex2(context, DigestOf(sha256), nullptr) != 1 ||
      EVP_DigestUpdate(context, bytes, length) != 1 ||
      EVP_DigestFinal_ex(context, digest, &written) != 1) {
    return 0;
  }
  return written;
}

// Reads up to `wanted` bytes; -1 on a read error, 0 at the end of the source.
long ReadSome(std::istream* stream, int fd, char* buffer, std::size_t wanted) {
  if (fd != kNoFile) {
    for (;;) {
      const ssize_t got = ::read(fd, buffer, wanted);
      if (got >= 0) return static_cast<long>(got);
      if (errno != EINTR) return -1;
    }
  }
  if (!stream->good()) return stream->bad() ? -1 : 0;
  stream->read(buffer, static_cast<std::streamsize>(wanted));
  if (stream->bad()) return -1;
  return static_cast<long>(stream->gcount());
}

}  // namespace

std::string Hash2String(const unsigned char* bytes, std::size_t length) {
  std::string text;
  BytesToHex(bytes, length, text);
  return text;
}

void BytesToHex(const unsigned char* bytes, std::size_t length, std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  text.resize(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
}

DigestBuilder::DigestBuilder(bool sha256) : context_(EVP_MD_CTX_new()), sha256_(sha256) {}

DigestBuilder::~DigestBuilder() {
  EVP_MD_CTX_free(context_);
}

void DigestBuilder::Start() {
  ok_ = context_ != nullptr && EVP_DigestInit_ex2(context_, DigestOf(sha256_), nullptr) == 1;
  started_ = true;
}

void DigestBuilder::Add(const void* bytes, std::size_t length) {
  if (!started_) Start();
  if (ok_) ok_ = EVP_DigestUpdate(context_, bytes, length) == 1;
}

std::size_t DigestBuilder::Finish(unsigned char* digest) {
  if (!started_) Start();
  unsigned int length = 0;
  const bool made = ok_ && EVP_DigestFinal_ex(context_, digest, &length) == 1;
  // The next digest starts with its first byte: a builder that is not used
  // again (or never used) costs no start of the library's digest.
  started_ = false;
  return made ? length : 0;
}

std::size_t CalculateHash(unsigned char* digest, std::istream* stream, std::uint64_t limit, int fd,
                          bool sha256) {
  if (fd == kNoFile && stream == nullptr) return 0;
  DigestBuilder builder(sha256);
  std::vector<char> block(kHashReadBlock);
  std::uint64_t total = 0;
  while (limit == 0 || total < limit) {
    std::size_t wanted = block.size();
    // Never read past the limit, so that a file is left exactly at its end.
    if (limit != 0 && limit - total < wanted) wanted = static_cast<std::size_t>(limit - total);
    const long got = ReadSome(stream, fd, block.data(), wanted);
    if (got < 0) return 0;
    if (got == 0) break;
    builder.Add(block.data(), static_cast<std::size_t>(got));
    total += static_cast<std::uint64_t>(got);
  }
  return builder.Finish(digest);
}

std::size_t CalculateMD5(unsigned char* digest, const void* bytes, std::size_t length) {
  return DigestBuffer(digest, bytes, length, false);
}

std::size_t CalculateSHA256(unsigned char* digest, const void* bytes, std::size_t length) {
  return DigestBuffer(digest, bytes, length, true);
}

std::size_t CalculateHMAC(unsigned char* digest, const void* key, std::size_t keyLength,
                          const void* data, std::size_t dataLength, bool sha256) {
  EVP_MAC_CTX* context = ThreadHmacContext(sha256);
  if (context == nullptr) return 0;
  // An empty key is a valid HMAC key; the library wants a non-null pointer.
  static const unsigned char kNoKey = 0;
  const auto* keyBytes = keyLength == 0 ? &kNoKey : static_cast<const unsigned char*>(key);
  std::size_t written = 0;
  if (EVP_MAC_init(context, keyBytes, keyLength, nullptr) != 1 ||
      EVP_MAC_update(context, static_cast<const unsigned char*>(data), dataLength) != 1 ||
      EVP_MAC_final(context, digest, &written, kMaxDigestLength) != 1) {
    // A context left half-way is not used again.
    ContextsOfThisThread().hmac[sha256 ? 1 : 0].reset();
    return 0;
  }
  return written;
}

std::string HMAC_SHA1_Base64(const std::string& key, const std::string& text) {
  unsigned char digest[kMaxDigestLength];
  const std::size_t length =
      CalculateHMAC(digest, key.data(), key.size(), text.data(), text.size(), false);
  if (length == 0) return std::string();
  return Base64Encode(digest, length);
}

/*
 * Hashes a request body with MD5 and returns the digest Base64-encoded.
 */
#include "s3client/body_digest.hpp"

#include "foundation/base64.hpp"
#include "foundation/hashes.hpp"

std::string Base64MD5(const std::string& body) {
  unsigned char digest[kMD5Length];
  // Any other returned length yields an empty string.
  if (CalculateMD5(digest, body.data(), body.size()) != kMD5Length) return std::string();
  return Base64Encode(digest, kMD5Length);
}

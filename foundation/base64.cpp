/*
 * Encodes bytes in chunks of 48 with OpenSSL's EVP_EncodeBlock, so every chunk except the last
 * fills exactly one 64-character line, and the lines are joined with line feeds.
 */
#include "foundation/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace {

// One line of Base64: 48 bytes make its 64 characters.
constexpr std::size_t kLineBytes = 48;
constexpr std::size_t kLineChars = 64;

}  // namespace

std::string Base64Encode(const unsigned char* bytes, std::size_t length) {
  // EVP_EncodeBlock takes its length as an int, which is why larger inputs are refused.
  if (length == 0 || length > INT_MAX) return std::string();
  std::string text;
  text.reserve((length + 2) / 3 * 4 + length / kLineBytes);
  // EVP_EncodeBlock writes 4 characters per 3 bytes plus a zero, so 48 bytes need 64 + 1 places.
  unsigned char line[kLineChars + 1];  // and the terminating zero written
  for (std::size_t done = 0; done < length; done += kLineBytes) {
    const std::size_t taken = std::min(kLineBytes, length - done);
    const int written = EVP_EncodeBlock(line, bytes + done, static_cast<int>(taken));
    if (done > 0) text.push_back('\n');
    text.append(reinterpret_cast<const char*>(line), static_cast<std::size_t>(written));
  }
  return text;
}

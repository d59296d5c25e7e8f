/*
 * Derives the protection passphrase once and uses it to encrypt bytes into upper-case hex and to
 * decrypt them back with Crypto++'s legacy encryptor and decryptor with MAC. BuildPassphrase runs
 * under std::call_once, so concurrent first callers of GetProtectionPassphrase all see the
 * finished string.
 */
#include "foundation/passphrase_cipher.hpp"

#include <cryptopp/default.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <cstdlib>
#include <mutex>

#include "foundation/ansi_codepage.hpp"
#include "foundation/hex_lists.hpp"
#include "foundation/unicode.hpp"

namespace {

std::once_flag passphrase_once;
std::string passphrase;

void BuildPassphrase() {
  const char* setting = std::getenv(kProtectionKeyVariable);
  const std::string key_text =
      (setting != nullptr && *setting != '\0') ? setting : kDefaultProtectionKey;
  // The key text is hashed twice, each time over the UTF-16LE units of the previous result, which
  // gives 64 ASCII hex digits.
  passphrase = WideToUTF8(SHA256HexUpper(SHA256HexUpper(UTF8ToWide(key_text))));
}

}  // namespace

std::wstring SHA256HexUpper(const std::wstring& text) {
  std::string bytes;
  for (const char16_t unit : WideToUTF16(text)) {
    // Low byte first makes the bytes UTF-16LE, and characters above U+FFFF are hashed as surrogate
    // pairs.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  CryptoPP::SHA256 hash;
  unsigned char digest[CryptoPP::SHA256::DIGESTSIZE];
  hash.CalculateDigest(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring hex;
  for (const unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

void InitProtectionPassphrase() {
  std::call_once(passphrase_once, BuildPassphrase);
}

std::string GetProtectionPassphrase() {
  InitProtectionPassphrase();
  return passphrase;
}

std::wstring EncryptWithPassphrase(const std::string& plain, const std::string& key) {
  try {
    std::string hex;
    CryptoPP::LegacyEncryptorWithMAC encryptor(
        key.c_str(), new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true, 0));
    encryptor.Put(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    encryptor.MessageEnd();
    return std::wstring(hex.begin(), hex.end());
  } catch (const std::exception&) {
    return {};
  }
}

bool DecryptBytesWithPassphrase(const std::wstring& hex, const std::string& key,
                                std::string& plain) {
  // The decoder reads the UTF-16LE bytes of the text and skips every byte that
  // is no hex digit, the zero high bytes among them.
  std::string bytes;
  for (const char16_t unit : WideToUTF16(hex)) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  try {
    std::string out;
    CryptoPP::HexDecoder decoder(
        new CryptoPP::LegacyDecryptorWithMAC(key.c_str(), new CryptoPP::StringSink(out), true));
    decoder.Put(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    decoder.MessageEnd();
    // plain is written only after MessageEnd succeeds, so a failure leaves the caller's string
    // untouched.
    plain = out;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::wstring DecryptWithPassphrase(const std::wstring& hex, const std::string& key) {
  std::string plain;
  if (!DecryptBytesWithPassphrase(hex, key, plain)) return {};
  return AnsiToWide(plain);
}

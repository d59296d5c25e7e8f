#pragma once
#include <string>

// The passphrase layer of protected strings: two-key triple DES with an
// HMAC-SHA1 check (Crypto++'s legacy encryptor with MAC), written as upper-case
// hexadecimal, keyed by a passphrase derived from the protection key text.

// The setting that holds the protection key text.
inline constexpr const char* kProtectionKeyVariable = "CORVANTIS_PROTECTION_KEY";
// The protection key text used when the setting is absent. Values stored
// under one key text cannot be read under another.
inline constexpr const char* kDefaultProtectionKey = "870C1367A3124443C6D92D4A950197B6FA427D5A47D";

// SHA-256 over the UTF-16LE units of the text, as 64 upper-case hex digits.
std::wstring SHA256HexUpper(const std::wstring& text);

// Builds the passphrase from the protection key text: the setting when it is
// set and not empty, else the default. Called once at start-up.
void InitProtectionPassphrase();
// The passphrase (built on first use when start-up did not build it).
std::string GetProtectionPassphrase();

// The encrypted form of the bytes as upper-case hex; empty on any failure.
std::wstring EncryptWithPassphrase(const std::string& plain, const std::string& passphrase);
// The decrypted bytes read as Windows-1252 text; empty when the MAC does not
// match, the passphrase is wrong or the text is damaged.
std::wstring DecryptWithPassphrase(const std::wstring& hex, const std::string& passphrase);
// The same, giving the decrypted bytes themselves; false on failure.
bool DecryptBytesWithPassphrase(const std::wstring& hex, const std::string& passphrase,
                                std::string& plain);

/*
 * Keeps named pairs of S3 credentials in the current user's auth key. SaveAuthToRegistry protects
 * the client's key ID and secret, splits each protected text into numbered chunks with WriteChunks
 * and records the name as last used. ReadFromRegistry joins the chunks back with ReadChunks and
 * unprotects them; it serves both LoadAuthFromRegistry, which hands the pair to the client, and
 * ReadSavedAuth. Names go through NormalizeAuthName before use, except the bracketed reserved
 * names, which normalizing would strip. Each function opens its own CCorvantisAuthRegistry, and
 * its destructor closes it.
 */
#include "shell/saved_credentials.hpp"

#include <boost/algorithm/string/trim.hpp>
#include <cwctype>
#include <iostream>
#include <vector>

#include "foundation/protected_strings.hpp"
#include "foundation/unicode.hpp"
#include "platform/store_error.hpp"
#include "s3client/aws_client.hpp"

namespace {

const std::wstring kAuthKey = std::wstring(kCorvantisRegistryKey) + L"\\auth";
// With at most 20 chunks of 1020 characters, a protected text can have up to 20399 characters,
// because 20399 / 1020 + 1 = 20, while 20400 would need 21 chunks.
constexpr size_t kChunkSize = 1020;
constexpr int kMaxChunks = 20;
constexpr size_t kMaxNameLength = 128;
// A secret shows at most its first 4 characters, and only when it has at
// least 16: the rest of a short secret would be too easy to guess.
constexpr size_t kShownSecretLength = 4;
constexpr size_t kShortestSecretShown = 16;

// Writes the protected text in chunks and then their count; false when it
// needs more chunks than the format allows.
bool WriteChunks(CRegistry& registry, const std::wstring& value_name, const std::wstring& text) {
  // This is one more chunk than the whole chunks that fit. For example, 2500 characters give 2500
  // / 1020 + 1 = 3 chunks, holding characters 0..1019, 1020..2039 and 2040..2499.
  const size_t chunks = text.size() / kChunkSize + 1;
  if (chunks < 1 || chunks > static_cast<size_t>(kMaxChunks)) return false;
  for (size_t i = 0; i < chunks; ++i) {
    registry[value_name + std::to_wstring(i)].SetString(text.substr(i * kChunkSize, kChunkSize));
  }
  // The count goes in the bare value name, which ReadChunks reads first to learn how many numbered
  // chunks to join.
  registry[value_name].SetIntAsString(static_cast<int>(chunks));
  return true;
}

std::wstring ReadChunks(CRegistry& registry, const std::wstring& value_name) {
  int count = registry[value_name].GetInt();
  // A count above 19 is read as 20, so no stored count makes this look past chunk 19. A count of 0
  // or below reads nothing and yields an empty text. Missing chunks are skipped rather than
  // failing the read.
  if (count > kMaxChunks - 1) count = kMaxChunks;
  std::wstring text;
  for (int i = 0; i < count; ++i) {
    CRegEntry& chunk = registry[value_name + std::to_wstring(i)];
    if (chunk.Exists()) text += chunk.GetString();
  }
  return text;
}

AuthLoad ReadFromRegistry(CRegistry& registry, const std::wstring& name, std::string& key_id,
                          std::string& secret) {
  const std::wstring stored_key = ReadChunks(registry, name + L"_AKI");
  const std::wstring stored_secret = ReadChunks(registry, name + L"_SAK");
  // If either half is missing, nothing complete is saved. key_id and secret are only written on
  // kLoaded.
  if (stored_key.empty() || stored_secret.empty()) return AuthLoad::kNotFound;
  const std::wstring clear_key = UnprotectString(stored_key);
  const std::wstring clear_secret = UnprotectString(stored_secret);
  // A text this user on this machine cannot open is never taken as a key.
  if (clear_key.empty() || clear_secret.empty() || clear_key == kOtherMachineText ||
      clear_secret == kOtherMachineText) {
    return AuthLoad::kUnreadable;
  }
  key_id = WideToUTF8(clear_key);
  secret = WideToUTF8(clear_secret);
  return AuthLoad::kLoaded;
}

}  // namespace

// Opens the auth key under the current user for setting and querying values, with the kCreate and
// kReRead flags passed to CRegistry.
CCorvantisAuthRegistry::CCorvantisAuthRegistry() : CRegistry(kCreate | kReRead) {
  Open(kAuthKey, RegRoot::kCurrentUser, KEY_SET_VALUE | KEY_QUERY_VALUE);
}

// Brackets are dropped and letters lowered before trimming, so " <My Key> " becomes "my key". The
// cut to 128 comes after trimming, and a name made only of blanks or brackets becomes "<noname>".
// Because brackets never survive, no normalised name other than that fallback can match a reserved
// name.
std::wstring NormalizeAuthName(const std::wstring& name) {
  std::wstring normal;
  for (const wchar_t c : name) {
    if (c != L'<' && c != L'>') normal += static_cast<wchar_t>(std::towlower(c));
  }
  boost::algorithm::trim_if(normal, [](wchar_t c) { return std::iswspace(c) != 0; });
  if (normal.size() > kMaxNameLength) normal.resize(kMaxNameLength);
  return normal.empty() ? std::wstring(kNoNameAuth) : normal;
}

bool SaveAuthToRegistry(AWS& aws, std::wstring& name) {
  // The caller gets the normalised name back, which is the name the values are stored under.
  name = NormalizeAuthName(name);
  std::string key_id;
  std::string secret;
  std::string auth_name;
  aws.GetAuth(key_id, secret, auth_name);
  const std::wstring protected_key = ProtectString(UTF8ToWide(key_id), true);
  const std::wstring protected_secret = ProtectString(UTF8ToWide(secret), true);
  CCorvantisAuthRegistry registry;
  registry.BeginBatch();
  // The && leaves the secret unwritten when the key's text needs too many chunks. The last-used
  // name only moves when both texts fit.
  const bool fits = WriteChunks(registry, name + L"_AKI", protected_key) &&
                    WriteChunks(registry, name + L"_SAK", protected_secret);
  if (fits) registry[kLastUsedAuth].SetString(name);
  // The commit runs even when a write was skipped, so the batch opened above is always ended.
  const bool written = registry.CommitBatch();
  if (!fits) platform::ClearStoreError();  // too long: nothing for the store to explain
  return fits && written;
}

AuthLoad ReadSavedAuth(const std::wstring& name, std::string& key_id, std::string& secret) {
  CCorvantisAuthRegistry registry;
  return ReadFromRegistry(registry, name, key_id, secret);
}

bool LoadAuthFromRegistry(AWS& aws, std::wstring& name, AuthLoad* outcome, bool* remembered) {
  AuthLoad ignored = AuthLoad::kNotFound;
  // When the caller passes no outcome, writes go to a local, so the code below can set result
  // unconditionally.
  AuthLoad& result = (outcome != nullptr) ? *outcome : ignored;
  result = AuthLoad::kNotFound;
  CCorvantisAuthRegistry registry;
  // "<lastused>" is looked up rather than normalised, and "<noname>" is kept as it is, since
  // normalising would strip the brackets of both. An empty stored last-used name ends the call
  // with kNotFound.
  if (name == kLastUsedAuth) {
    name = registry[kLastUsedAuth].GetString();
  } else if (name != kNoNameAuth) {
    name = NormalizeAuthName(name);
  }
  if (name.empty()) return false;
  std::string key_id;
  std::string secret;
  result = ReadFromRegistry(registry, name, key_id, secret);
  if (result != AuthLoad::kLoaded) return false;
  // Only a successful load updates the last-used name. A failure to write it is reported through
  // remembered but does not fail the load.
  registry[kLastUsedAuth].SetString(name);
  if (remembered != nullptr) *remembered = !registry.WriteFailed();
  aws.SetAuth(key_id, secret, WideToUTF8(name));
  return true;
}

bool RemoveAuthFromRegistry(std::wstring& name) {
  CCorvantisAuthRegistry registry;
  // "<all>" removes the whole auth key in one step.
  if (name == kAllAuth) return registry.DeleteKey();
  name = NormalizeAuthName(name);
  // This is true only when both count values are present, and it is checked before anything is
  // deleted.
  const bool existed = registry[name + L"_AKI"].Exists() && registry[name + L"_SAK"].Exists();
  for (const wchar_t* part : {L"_AKI", L"_SAK"}) {
    std::vector<std::wstring> value_names = {name + part};
    // Deletes the count value and all 20 possible chunk names, whatever the stored count says, so
    // leftover chunks from a longer earlier save go as well.
    for (int i = 0; i < kMaxChunks; ++i) value_names.push_back(name + part + std::to_wstring(i));
    for (const std::wstring& value_name : value_names) {
      registry[value_name].Delete();
      // Stop at once, so that the store's error still tells why.
      if (registry.WriteFailed()) return false;
    }
  }
  // An existing pair gives true. Removing a name that was never fully saved still deletes any
  // partial values and gives false.
  return existed;
}

void PrintAuth(const std::string& name, const std::string& key_id, const std::string& secret,
               bool in_use) {
  if (name.empty()) {
    std::cout << "None Set.\n";
    return;
  }
  std::cout << "Name              : " << name;
  if (in_use) std::cout << " <-- This authorization currently in-use for S3 connections";
  std::cout << "\n";
  std::cout << "Access Key ID     : " << key_id << "\n";
  std::cout << "Secret Access Key : " << SecretKeyForDisplay(secret) << "\n";
}

// For example, a 40-character secret shows its first 4 characters followed by "...", while a
// 15-character one shows only "...".
std::string SecretKeyForDisplay(const std::string& secret) {
  // Counted in characters, so a secret outside ASCII is never cut inside one.
  const std::wstring wide = UTF8ToWide(secret);
  if (wide.size() < kShortestSecretShown) return "...";
  return WideToUTF8(wide.substr(0, kShownSecretLength)) + "...";
}

#pragma once
#include <string>

#include "shell/registry.hpp"

class AWS;

// Named pairs of S3 credentials kept in the "auth" key, each text protected
// (machine-bound where it can be) and cut into chunks of 1020 characters:
// NAME_AKI holds the chunk count and NAME_AKI0.. the chunks of the access key
// ID, NAME_SAK and NAME_SAK0.. those of the secret. "<lastused>" names the
// credentials saved or loaded last.

inline constexpr const wchar_t* kLastUsedAuth = L"<lastused>";
inline constexpr const wchar_t* kNoNameAuth = L"<noname>";
inline constexpr const wchar_t* kAllAuth = L"<all>";

class CCorvantisAuthRegistry : public CRegistry {
 public:
  CCorvantisAuthRegistry();
  ~CCorvantisAuthRegistry() override { Close(); }
};

// Angle brackets removed, lower case, trimmed, at most 128 characters;
// "<noname>" when nothing is left.
std::wstring NormalizeAuthName(const std::wstring& name);

enum class AuthLoad {
  kLoaded,
  kNotFound,    // nothing (or nothing complete) saved under the name
  kUnreadable,  // saved, but it cannot be unprotected here (another machine or user)
};

// Stores the client's credentials under the (normalised) name. False when
// the protected texts are too long or the store could not be written.
bool SaveAuthToRegistry(AWS& aws, std::wstring& name);

// Loads the credentials saved under the name into the client and records the
// name as "<lastused>" (false in *remembered when that could not be saved).
// "<lastused>" is replaced by the name it holds.
bool LoadAuthFromRegistry(AWS& aws, std::wstring& name, AuthLoad* outcome = nullptr,
                          bool* remembered = nullptr);

// Reads the credentials saved under a stored name without using them and
// without changing "<lastused>".
AuthLoad ReadSavedAuth(const std::wstring& name, std::string& key_id, std::string& secret);

// Removes one saved authorization (or all, for "<all>").
bool RemoveAuthFromRegistry(std::wstring& name);

// A secret access key fit to print: its first 4 characters and "...", or
// only "..." for a secret of fewer than 16 characters.
std::string SecretKeyForDisplay(const std::string& secret);

// One authorization block; the secret as SecretKeyForDisplay shows it.
void PrintAuth(const std::string& name, const std::string& key_id, const std::string& secret,
               bool in_use);

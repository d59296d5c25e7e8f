#pragma once
#include <cstdint>
#include <string>

#include "shell/registry.hpp"

class AWS;
struct AWS_RESULT_DATA;

// The user's lasting options, kept in the "setopt" key and held at run time
// by the client object and the shell's timer switch.

// Bits of the option mask shared by reset and display.
inline constexpr int32_t kOptRetry = 0x1;  // retry and retrywait
inline constexpr int32_t kOptVerbosity = 0x2;
inline constexpr int32_t kOptClientEncPwd = 0x4;
inline constexpr int32_t kOptClientEncPwdHint = 0x8;
inline constexpr int32_t kOptTimer = 0x10;
inline constexpr int32_t kOptQMaxThreads = 0x20;
inline constexpr int32_t kOptEndPoint = 0x40;
inline constexpr int32_t kOptProxyServer = 0x80;
inline constexpr int32_t kOptClientEncProgram = 0x100;
inline constexpr int32_t kOptProtocol = 0x200;
inline constexpr int32_t kOptTimeout = 0x400;
inline constexpr int32_t kOptDisableCertValidation = 0x800;
inline constexpr int32_t kOptUseV4Sign = 0x1000;
inline constexpr int32_t kOptUsePathStyle = 0x2000;
inline constexpr int32_t kOptRegion = 0x4000;
inline constexpr int32_t kOptRegistryOnly = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t kOptAll = -1;

// Defaults.
inline constexpr uint32_t kDefaultRetry = 3;
inline constexpr uint32_t kDefaultRetryWait = 5;
inline constexpr int kDefaultVerbosity = 1;
inline constexpr int kMaxVerbosity = 3;
inline constexpr int32_t kDefaultOptQMaxThreads = 20;
inline constexpr int32_t kMaxQMaxThreads = 100;
inline constexpr int32_t kDefaultTimeoutSeconds = 60;
inline constexpr int32_t kMaxTimeoutSeconds = 1000000;
inline constexpr const char* kDefaultEndPoint = "s3.amazonaws.com";
inline constexpr const char* kDefaultProxy = "auto";
inline constexpr const char* kDefaultProtocol = "https://";
inline constexpr const char* kDefaultEncProgram = "aescrypt";
inline constexpr const char* kDefaultEncProgramPath = "aescrypt";
inline constexpr const char* kDefaultEncParms = "-e -p <password> -o <output> <input>";
inline constexpr const char* kDefaultLastRegion = "us-east-1";
inline constexpr uint32_t kDefaultRetryOnTimeout = 1;
inline constexpr uint32_t kDefaultMaxSizeMD5ExistCheck = 209715200;
inline constexpr uint32_t kDefaultMaxSizeMD5Recalc = 1073741824;

// The options key, opened (and created when missing) with all values loaded.
class CCorvantisOptionsRegistry : public CRegistry {
 public:
  CCorvantisOptionsRegistry();
  ~CCorvantisOptionsRegistry() override { Close(); }
};

void LoadOptions(AWS& aws);
// Stores the options that this program changed since it loaded or last saved
// them (and any option not stored at all). False when the store could not be
// written; platform::LastStoreError tells why.
bool SaveOptions(AWS& aws);
bool ResetOptions(int32_t mask, AWS& aws);
std::string GetLastRegion();
bool SetLastRegion(const std::string& region);
int OnRetryNotice(const AWS_RESULT_DATA& result, uint32_t retry_number, AWS& aws);
void WriteOptionValue(CRegEntry& entry, const std::wstring& text);

// The trimmed text (blanks, tabs, line ends at both ends).
std::wstring TrimOptionText(const std::wstring& text);

/*
 * Loads, saves and resets the user's lasting options in the setopt key. It moves them between
 * stored values and the client object plus the timer switch. LoadOptions reads each value with its
 * default, clamps verbosity, thread count and timeout, and records the resulting values in
 * KnownOptions. SaveOptions compares the client's current values with that record, so values this
 * program did not change are only written where nothing is stored. ResetOptions returns masked
 * options to their defaults and saves. The last used region is kept apart, and a write is skipped
 * when it would not change what reads back.
 */
#include "shell/options_store.hpp"

#include <algorithm>
#include <boost/algorithm/string/trim.hpp>
#include <iostream>

#include "foundation/endpoint_texts.hpp"
#include "foundation/unicode.hpp"
#include "platform/user_store.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/result_data.hpp"
#include "shell/console_colors.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/shell_state.hpp"
#include "shell/stored_proxy.hpp"

namespace {

using platform::StoreValue;

// The registry reader and the user store used for saves both open this path.
const std::wstring kOptionsKey = std::wstring(kCorvantisRegistryKey) + L"\\setopt";

// Each option's entry read in the way its stored type is read, or the default
// when the value does not exist.
int ReadInt(CRegistry& registry, const wchar_t* name, int fallback) {
  CRegEntry& entry = registry[name];
  return entry.Exists() ? entry.GetInt() : fallback;
}

uint32_t ReadUnsigned(CRegistry& registry, const wchar_t* name, uint32_t fallback) {
  CRegEntry& entry = registry[name];
  return entry.Exists() ? entry.GetDWORD() : fallback;
}

std::wstring ReadText(CRegistry& registry, const wchar_t* name, const std::wstring& fallback) {
  CRegEntry& entry = registry[name];
  return entry.Exists() ? entry.GetString() : fallback;
}

// Trimmed, and the default when nothing is left.
std::string ReadTrimmedOrDefault(CRegistry& registry, const wchar_t* name, const char* fallback) {
  // The fallback is trimmed as well. A stored "  " trims to empty and so gives the default, while
  // " host " gives "host".
  const std::wstring text = TrimOptionText(ReadText(registry, name, UTF8ToWide(fallback)));
  return text.empty() ? std::string(fallback) : WideToUTF8(text);
}

std::string LoadProtocol(CRegistry& registry) {
  const std::string text =
      NormalizeProtocol(WideToUTF8(ReadText(registry, L"protocol", UTF8ToWide(kDefaultProtocol))));
  return (text == "https://" || text == "http://") ? text : std::string(kDefaultProtocol);
}

void LoadTuningValues(CRegistry& registry, AWS& aws) {
  const auto read = [&registry](const wchar_t* name, uint32_t fallback) {
    // The unsigned defaults pass through int. Both stay below 2^31, so they round-trip unchanged.
    return static_cast<uint32_t>(ReadInt(registry, name, static_cast<int>(fallback)));
  };
  aws.SetRetryOnTimeout(read(L"retryontimeout", kDefaultRetryOnTimeout) != 0);
  aws.SetMaxSizeMD5ExistCheck(read(L"maxsizeMD5existcheck", kDefaultMaxSizeMD5ExistCheck));
  aws.SetMaxSizeMD5Recalc(read(L"maxsizeMD5recalc", kDefaultMaxSizeMD5Recalc));
}

// The options as this program last loaded or saved them. A save writes the
// options that differ from these, so that it never puts back an old value
// over one that another program saved in the meantime.
std::vector<StoreValue>& KnownOptions() {
  // Empty until the first LoadOptions. A save before that matches nothing, so every value goes
  // into set.
  static std::vector<StoreValue> known;
  return known;
}

StoreValue Text(const char* name, const std::wstring& text) {
  return StoreValue::String(name, WideToUTF8(text));
}

StoreValue Number(const char* name, int number) {
  // Numbers are stored as DWORDs. The cast keeps the bit pattern, so -1 would be stored as
  // 4294967295.
  return StoreValue::Dword(name, static_cast<uint32_t>(number));
}

StoreValue NumberText(const char* name, int number) {
  // Some options are kept as decimal text; for example, verbosity 2 is written as the string "2".
  return StoreValue::String(name, std::to_string(number));
}

// A value as the store keeps it: a proxy login only in protected form. The
// comparison with what was loaded is made on the clear values, since each
// protection of the same text gives another stored text.
StoreValue StoredForm(StoreValue value) {
  if (platform::SameValueName(value.name, "proxyserver")) {
    value.text = WideToUTF8(ProxyForStore(value.text));
  }
  return value;
}

// Every option the client holds, in the order of a save.
std::vector<StoreValue> OptionValues(AWS& aws) {
  uint32_t retry = 0;
  uint32_t retry_wait = 0;
  aws.GetRetry(retry, retry_wait);
  std::string program;
  std::string program_path;
  std::string parms;
  aws.GetClientEncProgram(program, program_path, parms);
  // Each entry comes from the client's current value, so the list is a snapshot that SaveOptions
  // compares against KnownOptions.
  return {
      Number("retry", static_cast<int>(retry)),
      Number("retrywait", static_cast<int>(retry_wait)),
      NumberText("verbosity", aws.GetVerbosity()),
      Text("clientencpwd", aws.GetClientEncPwd()),
      Text("clientencpwdhint", aws.GetClientEncPwdHint()),
      Number("timer", GetTimerOption() ? 1 : 0),
      Text("endpoint", UTF8ToWide(aws.GetEndPoint())),
      Number("qmaxthreads", aws.GetQMaxThreads()),
      Text("proxyserver", UTF8ToWide(aws.GetProxyServer())),
      Text("protocol", UTF8ToWide(aws.GetProtocol())),
      Number("timeout", static_cast<int>(aws.GetTimeout())),
      NumberText("disablecertvalidation", aws.GetDisableCertValidation() ? 1 : 0),
      NumberText("useV4sign", aws.GetUseV4Sign() ? 1 : 0),
      NumberText("usepathstyle", aws.GetUsePathStyle() ? 1 : 0),
      Text("region", UTF8ToWide(aws.GetRegion())),
      Text("clientencprogram", UTF8ToWide(program)),
      Text("clientencprogrampath", UTF8ToWide(program_path)),
      Text("clientencparms", UTF8ToWide(parms)),
  };
}

}  // namespace

CCorvantisOptionsRegistry::CCorvantisOptionsRegistry() : CRegistry(kCreate | kReRead) {
  Open(kOptionsKey, RegRoot::kCurrentUser, KEY_QUERY_VALUE | KEY_SET_VALUE);
}

std::wstring TrimOptionText(const std::wstring& text) {
  // Only space, tab, CR and LF are removed, and only at the ends. Inner blanks stay, so " a b\n"
  // gives "a b".
  return boost::algorithm::trim_copy_if(
      text, [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; });
}

void WriteOptionValue(CRegEntry& entry, const std::wstring& text) {
  entry.SetString(text);
}

void LoadOptions(AWS& aws) {
  CCorvantisOptionsRegistry registry;
  const int retry = ReadInt(registry, L"retry", kDefaultRetry);
  const int retry_wait = ReadInt(registry, L"retrywait", kDefaultRetryWait);
  // Verbosity is held in 1..3: a stored 0 becomes 1, and a stored 7 becomes 3.
  const int verbosity = std::clamp(ReadInt(registry, L"verbosity", kDefaultVerbosity),
                                   kDefaultVerbosity, kMaxVerbosity);
  const std::wstring password = ReadText(registry, L"clientencpwd", L"");
  const std::wstring hint = ReadText(registry, L"clientencpwdhint", L"");
  const uint32_t timer = ReadUnsigned(registry, L"timer", 0);
  uint32_t threads = ReadUnsigned(registry, L"qmaxthreads", kDefaultOptQMaxThreads);
  // The thread count is capped at 100. There is no lower bound, so 0 stays 0.
  if (threads > static_cast<uint32_t>(kMaxQMaxThreads)) threads = kMaxQMaxThreads;
  const std::string endpoint = ReadTrimmedOrDefault(registry, L"endpoint", kDefaultEndPoint);
  // The proxy is trimmed and defaulted in its stored form, then ProxyFromStore turns it back into
  // the clear value.
  const std::string proxy =
      ProxyFromStore(ReadTrimmedOrDefault(registry, L"proxyserver", kDefaultProxy));
  const std::string program =
      ReadTrimmedOrDefault(registry, L"clientencprogram", kDefaultEncProgram);
  const std::string program_path =
      ReadTrimmedOrDefault(registry, L"clientencprogrampath", kDefaultEncProgramPath);
  const std::string parms = ReadTrimmedOrDefault(registry, L"clientencparms", kDefaultEncParms);
  const std::string protocol = LoadProtocol(registry);
  const int timeout =
      std::clamp(ReadInt(registry, L"timeout", kDefaultTimeoutSeconds), 0, kMaxTimeoutSeconds);
  const uint32_t no_cert_check = ReadUnsigned(registry, L"disablecertvalidation", 0);
  // V4 signing defaults to on when absent. Each switch is on only for a stored value of exactly 1,
  // so 2 counts as off.
  const uint32_t v4 = ReadUnsigned(registry, L"useV4sign", 1);
  const uint32_t path_style = ReadUnsigned(registry, L"usepathstyle", 0);
  const std::wstring region = TrimOptionText(ReadText(registry, L"region", L""));

  aws.SetRetry(static_cast<uint32_t>(retry), static_cast<uint32_t>(retry_wait), OnRetryNotice);
  aws.SetVerbosity(verbosity);
  aws.SetClientEncPwd(password);
  aws.SetClientEncPwdHint(hint);
  SetTimerOption(timer == 1);
  aws.SetQMaxThreads(static_cast<int32_t>(threads));
  aws.SetEndPoint(endpoint);
  aws.SetProxyServer(proxy);
  aws.SetClientEncProgram(program, program_path, parms);
  aws.SetProtocol(protocol);
  aws.SetTimeout(static_cast<uint32_t>(timeout));
  aws.SetDisableCertValidation(no_cert_check == 1);
  aws.SetUseV4Sign(v4 == 1);
  aws.SetUsePathStyle(path_style == 1);
  aws.SetRegion(WideToUTF8(region));
  LoadTuningValues(registry, aws);
  // The record is taken from the client after all setters ran, so clamped or defaulted values
  // count as known. A stored verbosity of 7, loaded as 3, is therefore not written back by a later
  // save unless the user changes it.
  KnownOptions() = OptionValues(aws);
}

bool SaveOptions(AWS& aws) {
  const std::vector<StoreValue> values = OptionValues(aws);
  platform::StoreChange change;
  for (const StoreValue& value : values) {
    // What this program did not change is only filled in where nothing is
    // stored: another program may have saved it since.
    const bool unchanged = std::any_of(KnownOptions().begin(), KnownOptions().end(),
                                       [&value](const StoreValue& known) {
                                         // A value matching a known one by both name and data goes
                                         // to set_if_missing. A changed or new value goes to set,
                                         // and both are kept in stored form.
                                         return platform::SameValueName(known.name, value.name) &&
                                                platform::SameValueData(known, value);
                                       });
    (unchanged ? change.set_if_missing : change.set).push_back(StoredForm(value));
  }
  // On failure KnownOptions stays as it was, so the next save writes the same changes again.
  if (!platform::UserStore(WideToUTF8(kOptionsKey)).Update(change)) return false;
  KnownOptions() = values;
  return true;
}

bool ResetOptions(int32_t mask, AWS& aws) {
  const auto has = [mask](int32_t bit) { return (mask & bit) != 0; };
  // Each bit resets its options on the client only. Nothing is stored until the save at the end,
  // which writes the changed values with set.
  if (has(kOptRetry)) aws.SetRetry(kDefaultRetry, kDefaultRetryWait, OnRetryNotice);
  if (has(kOptVerbosity)) aws.SetVerbosity(kDefaultVerbosity);
  if (has(kOptClientEncPwd)) aws.SetClientEncPwd(L"");
  if (has(kOptClientEncPwdHint)) aws.SetClientEncPwdHint(L"");
  if (has(kOptTimer)) SetTimerOption(false);
  if (has(kOptEndPoint)) aws.SetEndPoint(kDefaultEndPoint);
  if (has(kOptQMaxThreads)) aws.SetQMaxThreads(kDefaultOptQMaxThreads);
  if (has(kOptProxyServer)) aws.SetProxyServer(kDefaultProxy);
  if (has(kOptClientEncProgram)) {
    aws.SetClientEncProgram(kDefaultEncProgram, kDefaultEncProgramPath, kDefaultEncParms);
  }
  if (has(kOptProtocol)) aws.SetProtocol(kDefaultProtocol);
  if (has(kOptTimeout)) aws.SetTimeout(kDefaultTimeoutSeconds);
  if (has(kOptDisableCertValidation)) aws.SetDisableCertValidation(false);
  if (has(kOptUseV4Sign)) aws.SetUseV4Sign(true);
  if (has(kOptUsePathStyle)) aws.SetUsePathStyle(false);
  if (has(kOptRegion)) aws.SetRegion("");
  return SaveOptions(aws);
}

std::string GetLastRegion() {
  CCorvantisOptionsRegistry registry;
  CRegEntry& entry = registry[L"lastregion"];
  const std::wstring region = entry.Exists() ? entry.GetString() : std::wstring();
  // "0" was stored by builds that read a region out of an IP address; it
  // names no region.
  if (region.empty() || region == L"0") return std::string(kDefaultLastRegion);
  return WideToUTF8(region);
}

bool SetLastRegion(const std::string& region) {
  // What reads back the same needs no write (a missing value reads as the
  // default region).
  if (GetLastRegion() == region) return true;
  CCorvantisOptionsRegistry registry;
  WriteOptionValue(registry[L"lastregion"], UTF8ToWide(region));
  // The result is true when the write did not fail. The key is closed when the registry object
  // leaves scope.
  return !registry.WriteFailed();
}

int OnRetryNotice(const AWS_RESULT_DATA& result, uint32_t retry_number, AWS& aws) {
  // Notices appear only at verbosity 2 or above, and the function returns 0 either way.
  if (aws.GetVerbosity() < 2) return 0;
  PrintS3Error(result, "", true);
  std::cout << "Retry " << retry_number << " ... \n";
  std::cout.flush();
  return 0;
}

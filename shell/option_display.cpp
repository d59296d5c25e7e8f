/*
 * Prints the current options to the console, one labelled line for each option whose bit is set in
 * the mask, in basic, encryption and advanced groups. Every value goes through PrintLine, which
 * colours it bright yellow when it differs from its default; some lines add a tail in the normal
 * colour, and the protocol line marks plain http in red. Group headers appear only for the full
 * mask, and each public entry point flushes when it is done.
 */
#include "shell/option_display.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <iostream>
#include <string>

#include "foundation/encryption_command.hpp"
#include "foundation/endpoint_texts.hpp"
#include "foundation/unicode.hpp"
#include "foundation/windows_proxy.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "shell/console_colors.hpp"
#include "shell/options_store.hpp"
#include "shell/shell_state.hpp"

namespace {

const char* OnOff(bool on) {
  return on ? "on" : "off";
}

// Label, value (yellow when it differs from its default), then the tail in
// the normal colour.
void PrintLine(const std::string& label, const std::string& value, bool differs,
               const std::string& tail = "") {
  // The colour is set back to white after the value, so the tail and the next label never inherit
  // yellow.
  std::cout << label
            << SetStreamColor(differs ? platform::kColorBrightYellow : platform::kColorWhite)
            << value << SetStreamColor(platform::kColorWhite) << tail << "\n";
}

void PrintSectionHeader(const char* text) {
  std::cout << SetStreamColor(platform::kColorBrightYellow) << text
            << SetStreamColor(platform::kColorWhite) << "\n";
}

void PrintRetry(AWS& aws) {
  uint32_t retry = 0;
  uint32_t wait = 0;
  aws.GetRetry(retry, wait);
  // Both values come from one call, and each is compared with its own default. A wait of exactly 1
  // reads "second".
  PrintLine(" Number of retries on network error (-retry) : ", std::to_string(retry),
            retry != kDefaultRetry);
  PrintLine(" Wait time between retries (-retrywait) : ", std::to_string(wait),
            wait != kDefaultRetryWait, wait == 1 ? " second" : " second(s)");
}

void PrintProtocol(AWS& aws) {
  // The protocol is shown with its separator stripped and compared in that form against "https"
  // and "http". Any protocol other than https is yellow, and http alone also gets the red note.
  const std::string protocol = StripProtocolSeparator(aws.GetProtocol());
  std::cout << " Communication protocol [default:https] (-protocol) : "
            << SetStreamColor(protocol != "https" ? platform::kColorBrightYellow
                                                  : platform::kColorWhite)
            << protocol << SetStreamColor(platform::kColorWhite);
  if (protocol == "http") {
    std::cout << SetStreamColor(platform::kColorBrightRed) << " (unsecured)"
              << SetStreamColor(platform::kColorWhite);
  }
  std::cout << "\n";
}

void PrintEncryptionProgram(AWS& aws) {
  std::string name;
  std::string path;
  std::string parms;
  aws.GetClientEncProgram(name, path, parms);
  // If any of the three parts differs from its default, the whole line is highlighted.
  const bool differs =
      name != kDefaultEncProgram || path != kDefaultEncProgramPath || parms != kDefaultEncParms;
  // A preset shows the arguments it is really run with, which keep the
  // password off the command line; a program of the user's its template.
  const std::string shown = EncryptionParametersAsRun({name, path, parms});
  PrintLine(" Client Encryption Program (-clientencprogram) : ",
            platform::FormatText("%S [%S] [parms:%S]", name.c_str(), path.c_str(), shown.c_str()),
            differs);
}

// For "auto", the proxy it stands for is shown after the setting.
void PrintProxy(AWS& aws) {
  const std::string proxy = aws.GetProxyServer();
  // The match with "auto" ignores case. Only a setting other than auto is highlighted, since auto
  // is the default.
  const bool automatic = boost::algorithm::iequals(proxy, kDefaultProxy);
  std::string tail;
  if (automatic) {
    WIN_PROXY_INFO info;
    GetWindowsProxyInfo(info);
    // Shows [direct] when the system proxy is off or has no https proxy; otherwise it shows that
    // https proxy in display form.
    tail = (!info.enabled || info.https_proxy.empty())
               ? " [direct]"
               : " [" + ProxyForDisplay(WideToUTF8(info.https_proxy)) + "]";
  }
  PrintLine(" Proxy Server (-proxyserver) : ", ProxyForDisplay(proxy), !automatic, tail);
}

void PrintBasicOptions(int32_t mask, AWS& aws) {
  if (mask & kOptRetry) PrintRetry(aws);
  if (mask & kOptVerbosity) {
    PrintLine(" Verbosity output level (-verbosity) : ", std::to_string(aws.GetVerbosity()),
              aws.GetVerbosity() != kDefaultVerbosity, " [default:1, max:3]");
  }
  // The timer is off by default, so it is highlighted when on.
  if (mask & kOptTimer) PrintLine(" Timer (-timer) : ", OnOff(GetTimerOption()), GetTimerOption());
  if (mask & kOptEndPoint) {
    PrintLine(std::string(" Endpoint [default:") + kDefaultEndPoint + "] (-endpoint) : ",
              aws.GetEndPoint(), aws.GetEndPoint() != kDefaultEndPoint);
  }
  if (mask & kOptRegion) {
    // An empty region is the default, so any region that is set is highlighted.
    PrintLine(" Region (-region) : ", aws.GetRegion(), !aws.GetRegion().empty());
  }
  if (mask & kOptProtocol) PrintProtocol(aws);
}

void PrintEncryptionOptions(int32_t mask, AWS& aws) {
  // Headers print only for the full mask (-1). A mask of single bits prints just those lines.
  if (mask == kOptAll) PrintSectionHeader(" -- Encryption Options --");
  if (mask & kOptClientEncPwd) {
    const bool set = !aws.GetClientEncPwd().empty();
    // The password is never printed; a set password shows as eight asterisks.
    PrintLine(" Client Encryption Password (-clientencpwd) : ", set ? "********" : "", set);
  }
  if (mask & kOptClientEncPwdHint) {
    const std::string hint = WideToUTF8(aws.GetClientEncPwdHint());
    PrintLine(" Client Encryption Password Hint (-clientencpwdhint) : ", hint, !hint.empty());
  }
  if (mask & kOptClientEncProgram) PrintEncryptionProgram(aws);
}

void PrintAdvancedOptions(int32_t mask, AWS& aws) {
  if (mask == kOptAll) PrintSectionHeader(" -- Advanced Options --");
  if (mask & kOptProxyServer) PrintProxy(aws);
  if (mask & kOptQMaxThreads) {
    PrintLine(" S3 query max concurrent threads (-qmaxthreads) : ",
              std::to_string(static_cast<uint32_t>(aws.GetQMaxThreads())),
              aws.GetQMaxThreads() != kDefaultOptQMaxThreads, " [default:20, max:100]");
  }
  if (mask & kOptTimeout) {
    PrintLine(" Request timeout [default:60] (-timeout) : ", std::to_string(aws.GetTimeout()),
              aws.GetTimeout() != static_cast<uint32_t>(kDefaultTimeoutSeconds));
  }
  if (mask & kOptUseV4Sign) {
    // V4 signing is on by default, so it is highlighted when off.
    PrintLine(" Use V4 signatures (-useV4sign) : ", OnOff(aws.GetUseV4Sign()), !aws.GetUseV4Sign());
  }
  if (mask & kOptUsePathStyle) {
    PrintLine(" Use path-style requests (-usepathstyle) : ", OnOff(aws.GetUsePathStyle()),
              aws.GetUsePathStyle());
  }
  if (mask & kOptDisableCertValidation) {
    PrintLine(" Disable SSL certificate validation (-disablecertvalidation) : ",
              OnOff(aws.GetDisableCertValidation()), aws.GetDisableCertValidation());
  }
}

}  // namespace

void PrintOptions(int32_t mask, AWS& aws) {
  PrintBasicOptions(mask, aws);
  PrintEncryptionOptions(mask, aws);
  PrintAdvancedOptions(mask, aws);
  std::cout.flush();
}

void PrintRegistryOnlyOptions(AWS& aws) {
  // These are the values LoadTuningValues put on the client from the store; no setopt bit covers
  // them.
  const uint64_t exist_check = aws.GetMaxSizeMD5ExistCheck();
  const int64_t recalc = aws.GetMaxSizeMD5Recalc();
  PrintLine(" Max File Size check MD5 exists (registry 'maxsizeMD5existcheck')  : ",
            std::to_string(exist_check), exist_check != kDefaultMaxSizeMD5ExistCheck);
  PrintLine(" Max File Size MD5 multi-part recalc (registry 'maxsizeMD5recalc') : ",
            std::to_string(recalc), recalc != kDefaultMaxSizeMD5Recalc);
  // Retry on timeout defaults to on (1), so it is highlighted when 0.
  PrintLine(" Retry on timeout (registry 'retryontimeout') : ", aws.GetRetryOnTimeout() ? "1" : "0",
            !aws.GetRetryOnTimeout());
  std::cout.flush();
}

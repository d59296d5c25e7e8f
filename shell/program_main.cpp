#include "shell/program_main.hpp"

#include <curlpp/cURLpp.hpp>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <iostream>

#include "foundation/endpoint_texts.hpp"
#include "foundation/mime_types.hpp"
#include "foundation/passphrase_cipher.hpp"
#include "foundation/time_texts.hpp"
#include "platform/console_print.hpp"
#include "platform/interrupt_signals.hpp"
#include "platform/line_editor.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/trace_log.hpp"
#include "shell/certificate_bundle.hpp"
#include "shell/command_line_masking.hpp"
#include "shell/command_loop.hpp"
#include "shell/command_table.hpp"
#include "shell/console_colors.hpp"
#include "shell/console_services.hpp"
#include "shell/general_help.hpp"
#include "shell/options_store.hpp"
#include "shell/program_options.hpp"
#include "shell/settings_save_failure.hpp"
#include "shell/shell_state.hpp"

namespace {

// Lines that carry a secret are never written to the prompt's history file,
// also when a shortcut word comes first ("c3 saveauth ...").
bool MayKeepInHistory(const std::string& line) {
  return !LineCarriesSecret(line);
}

void QueueArguments(const std::vector<std::string>& arguments) {
  CommandQueue().clear();
  for (const std::string& argument : arguments) CommandQueue().push_back(argument);
}

// The client's settings before the stored options are read.
void SetFirstSettings(AWS& aws) {
  aws.SetEndPoint("");
  aws.SetProxyServer("");
  aws.SetTimeoutMs(0);
  aws.SetRegion("");
  aws.SetDefaultRegion(GetLastRegion());
  aws.SetUsePathStyle(false);
}

void PrintStartLines() {
  std::cout << "\n";
  PrintBanner();
  std::cout << "\n";
  std::cout << SetStreamColor(platform::kColorBrightGreen)
            << "  Started : " << PTime_2_String(boost::posix_time::second_clock::local_time())
            << "\n"
            << SetStreamColor(platform::kColorWhite) << "\n";
}

void PrintValue(const std::string& label, const std::string& value) {
  std::cout << label << SetStreamColor(platform::kColorBrightYellow) << value;
}

void PrintConnectionLines(AWS& aws) {
  const std::string protocol = StripProtocolSeparator(aws.GetProtocol());
  PrintValue("Communication protocol: ", protocol);
  if (protocol == "http") std::cout << SetStreamColor(platform::kColorBrightRed) << " (unsecured)";
  std::cout << SetStreamColor(platform::kColorWhite) << "\n";
  PrintValue("Endpoint: ", aws.GetEndPoint());
  std::cout << SetStreamColor(platform::kColorWhite) << "\n";
  const std::string region = aws.GetEffectiveRegion();
  if (!region.empty()) {
    PrintValue("Last S3 region used: ", region);
    std::cout << SetStreamColor(platform::kColorWhite) << "\n";
  }
}

void PrintEndLine() {
  std::cout << "\n    Ended : "
            << boost::posix_time::to_iso_extended_string(
                   boost::posix_time::second_clock::local_time())
            << "\n";
  std::cout.flush();
}

}  // namespace

void LogToConsole(const std::string& text, int) {
  std::cout << text << "\n";
}

int ProgramMain(const std::vector<std::string>& arguments) {
  SetLogSink(LogToConsole);
  // From here on Ctrl-C, SIGTERM and SIGHUP never end the program abruptly.
  platform::InstallInterruptHandlers();
  // Sockets need no start-up here, and OpenSSL 3 locks its own state for
  // threads, so neither socket start-up nor OpenSSL lock callbacks exist.
  curlpp::initialize(CURL_GLOBAL_ALL);
  FillMimeTypeMap();
  platform::SetHistoryFilter(MayKeepInHistory);
  QueueArguments(arguments);
  const ProgramOptions options = TakeProgramOptions();
  if (!options.help_mode) ProcessConsole().Setup(true);
  if (!options.no_maximize && !options.help_mode) MaximizeConsoleWindow(FindConsoleWindow());

  AWS aws("", "", "");
  aws.SetProtocol("https://");
  // Stored secrets can be read only once the passphrase is known.
  InitProtectionPassphrase();
  SetFirstSettings(aws);
  LoadOptions(aws);
  // After the options: whether a missing bundle is mentioned depends on the verbosity.
  SetUpCertificateBundle(aws);
  SetLastStatus(0);
  PrintStartLines();
  // The credentials used last, loaded and shown as "loadauth <lastused>" does.
  CommandTable().at("loadauth")({"loadauth", "<lastused>"}, aws, nullptr);
  std::cout << "\n";
  PrintConnectionLines(aws);

  if (!CommandQueue().empty()) CommandQueue().pop_front();  // the program path
  if (!options.start_script.empty()) {
    CommandQueue().push_front("exec \"" + options.start_script + "\"");
  }
  if (!options.start_script_failure.empty()) {
    // A script that was asked for and did not run fails the run, as one
    // that cannot be opened does.
    platform::ConsoleErrPrintf("%S\n", options.start_script_failure.c_str());
    SetLastStatus(kStatusFailure);
  }

  if (RunCommandLoop(aws, options.exit_when_done) == LoopEnd::kRuntimeError) return 1;

  PrintEndLine();
  if (!SetLastRegion(aws.GetEffectiveRegion())) PrintSettingsSaveWarning("The last region");
  // The kept connection closes while the HTTP library is still up.
  aws.CloseConnections();
  curlpp::terminate();
  return GetExitStatus();
}

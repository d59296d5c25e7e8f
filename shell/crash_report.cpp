/*
 * Installs handlers for the fatal signals and std::terminate that act on the first crash only.
 * They write out pending console output, create a report beside the executable or else in the
 * config folder, print where it is, and wait. Paths and the wait are worked out once at install,
 * into the fixed buffers of the static CrashState, so the signal path needs no allocation. A
 * signal then puts back the earlier action and raises itself again. std::terminate calls the
 * earlier terminate handler and then std::abort.
 */
#include "shell/crash_report.hpp"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/console_print.hpp"
#include "platform/fault_location.hpp"
#include "platform/program_path.hpp"
#include "platform/user_folders.hpp"
#include "shell/crash_report_writer.hpp"

namespace {

// Order matters: previous[i] holds the action saved for kFatalSignals[i], and SignalIndex maps a
// number back to that slot.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr size_t kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
constexpr long kDefaultWaitMilliseconds = 10000;
constexpr long kNoFileWaitMilliseconds = 1000;
const char* const kHelpDeskAddress = "support@corvantis.example.org";

// Everything the handler needs is worked out at install time: inside a
// signal handler nothing may allocate or look at the environment.
struct CrashState {
  // Exchanged on install and on removal, so a second call of either does nothing.
  std::atomic<bool> installed{false};
  // Set only at the end of install and exchanged to false by the first HandleCrash. A crash during
  // install, in a second thread or inside the handler therefore writes no report.
  std::atomic<bool> first_entry{false};
  // An empty path means no file can be made there; CreateReportFile then fails.
  char report_path[4096] = {};
  char fallback_folder[4096] = {};
  char fallback_path[4096] = {};
  long wait_milliseconds = kDefaultWaitMilliseconds;
  struct sigaction previous[kSignalCount] = {};
  std::terminate_handler previous_terminate = nullptr;
  alignas(16) char alternate_stack[64 * 1024] = {};
};

CrashState& State() {
  static CrashState state;
  return state;
}

// A path that does not fit with its terminator is dropped, not cut short: 4096 characters into a
// 4096-byte buffer leave an empty string.
void CopyPath(char* target, size_t size, const std::string& path) {
  if (path.size() >= size) {
    target[0] = '\0';
    return;
  }
  std::memcpy(target, path.c_str(), path.size() + 1);
}

void SleepMilliseconds(long milliseconds) {
  if (milliseconds <= 0) return;
  // 1500 ms becomes 1 s and 500000000 ns.
  timespec remaining{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  // nanosleep writes back the time left, so an interrupted sleep goes on only for the rest.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

int CreateReportFile(const char* path) {
  if (path[0] == '\0') return -1;
  // Never through a link: the report must not overwrite what a link points at.
  return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void PrintCrashMessage(const char* report_path) {
  CrashText text;
  text.Add("An unhandled exception has occurred in Corvantis. Corvantis has to close.\n");
  text.Add("A crash report has been saved to \"").Add(report_path).Add("\".\n");
  (void)!write(STDOUT_FILENO, text.c_str(), text.size());
  text.Clear();
  text.Add("Please send the report to ").Add(kHelpDeskAddress);
  text.Add(" along with an explanation of where Corvantis crashed.\n");
  (void)!write(STDOUT_FILENO, text.c_str(), text.size());
}

// Writes the report once per process; later crashes pass straight on.
void HandleCrash(CrashFacts& facts) {
  CrashState& state = State();
  if (!state.first_entry.exchange(false)) return;
  // What the program printed before it crashed is written out first.
  platform::WritePendingConsoleOutput();
  // An address of 0 means none is known, and the module lookup is skipped.
  facts.module_found = facts.address != 0 &&
                       platform::FindFaultModule(facts.address, facts.module, sizeof facts.module,
                                                 &facts.section, &facts.offset);
  const char* path = state.report_path;
  int fd = CreateReportFile(path);
  // The result of mkdir is ignored: if the folder exists already, open still decides.
  if (fd < 0 && state.fallback_folder[0] != '\0') {
    mkdir(state.fallback_folder, 0700);
    path = state.fallback_path;
    fd = CreateReportFile(path);
  }
  if (fd < 0) {
    // With no report to announce, there is only a short pause before the usual wait below.
    SleepMilliseconds(kNoFileWaitMilliseconds);
  } else {
    PrintCrashMessage(path);
    WriteCrashReport(fd, facts);
    // Synced before the wait, so the report is on disk while the message is shown.
    fsync(fd);
    close(fd);
  }
  SleepMilliseconds(state.wait_milliseconds);
}

int SignalIndex(int signal_number) {
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (kFatalSignals[i] == signal_number) return static_cast<int>(i);
  }
  return -1;
}

void OnFatalSignal(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  CrashFacts facts;
  // Without siginfo the code is taken as 0.
  DescribeSignal(signal_number, info != nullptr ? info->si_code : 0, &facts);
  facts.address = platform::FaultInstructionAddress(context);
  HandleCrash(facts);
  // Hand the signal on: with the earlier action back in place, the signal
  // raised here is delivered when this handler returns and ends the process
  // with the signal's status (or reaches whoever handled it before us).
  const int index = SignalIndex(signal_number);
  if (index >= 0) sigaction(signal_number, &State().previous[index], nullptr);
  raise(signal_number);
  errno = saved_errno;
}

// The type and message of the exception that reached std::terminate, when
// there is one. Not inside a signal handler: it may allocate.
void DescribeCurrentException(CrashFacts& facts) {
  const std::exception_ptr current = std::current_exception();
  // The type comes from the ABI for any thrown object; only a std::exception gives a message.
  const std::type_info* type = abi::__cxa_current_exception_type();
  std::string type_name;
  if (type != nullptr) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails; the malloc'd result is freed either
    // way.
    type_name = (status == 0 && demangled != nullptr) ? demangled : type->name();
    std::free(demangled);
  }
  std::string message;
  if (current != nullptr) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      message = error.what();
    } catch (...) {
    }
  }
  DescribeUncaughtException(type_name.c_str(), message.c_str(), &facts);
}

void OnTerminate() {
  CrashFacts facts;
  DescribeCurrentException(facts);
  HandleCrash(facts);
  CrashState& state = State();
  // The earlier handler runs after the report; std::abort ends the process if it returns.
  if (state.previous_terminate != nullptr) state.previous_terminate();
  std::abort();
}

// "2500" gives 2500; "", "12x" or "-5" give 10000; "900000" is capped at 600000.
long WaitFromEnvironment() {
  const char* text = std::getenv("CORVANTIS_CRASH_WAIT_MS");
  if (text == nullptr || *text == '\0') return kDefaultWaitMilliseconds;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0) return kDefaultWaitMilliseconds;
  return value > 600000 ? 600000 : value;
}

}  // namespace

std::string CrashReportPathFor(const std::string& executable_path) {
  if (executable_path.empty()) return {};
  const std::string report = platform::ReplaceExtension(executable_path, "rpt");
  // A result equal to the executable's own path is refused, so the report never overwrites the
  // program.
  return report == executable_path ? std::string() : report;
}

// /opt/x/tool.rpt with folder /home/u/.cfg gives /home/u/.cfg/tool.rpt. An empty report path uses
// a fixed default name.
std::string CrashReportFallbackPath(const std::string& report_path,
                                    const std::string& config_folder) {
  if (config_folder.empty()) return {};
  const size_t slash = report_path.find_last_of('/');
  const std::string name =
      report_path.empty()
          ? "corvantis.rpt"
          : (slash == std::string::npos ? report_path : report_path.substr(slash + 1));
  return config_folder + "/" + name;
}

void InstallCrashHandler() {
  CrashState& state = State();
  if (state.installed.exchange(true)) return;
  const std::string report = CrashReportPathFor(platform::ExecutablePath());
  const std::string folder = platform::ConfigFolderPath();
  CopyPath(state.report_path, sizeof state.report_path, report);
  CopyPath(state.fallback_folder, sizeof state.fallback_folder, folder);
  CopyPath(state.fallback_path, sizeof state.fallback_path,
           CrashReportFallbackPath(report, folder));
  // Read now, as the handler may not look at the environment.
  state.wait_milliseconds = WaitFromEnvironment();

  // A stack overflow leaves no stack to run the handler on.
  stack_t stack{};
  stack.ss_sp = state.alternate_stack;
  stack.ss_size = sizeof state.alternate_stack;
  // sigaltstack sets the alternate stack for the calling thread.
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  // SA_SIGINFO supplies the si_code and the context that give the fault address.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kFatalSignals[i], &action, &state.previous[i]);
  }
  state.previous_terminate = std::set_terminate(OnTerminate);
  // Armed last, once everything HandleCrash reads is in place.
  state.first_entry.store(true);
  // A normal exit puts the earlier handlers back.
  std::atexit(RemoveCrashHandler);
}

void RemoveCrashHandler() {
  CrashState& state = State();
  if (!state.installed.exchange(false)) return;
  for (size_t i = 0; i < kSignalCount; ++i)
    sigaction(kFatalSignals[i], &state.previous[i], nullptr);
  std::set_terminate(state.previous_terminate);
}

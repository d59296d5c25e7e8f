#include "platform/desktop_opening.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console_print.hpp"
#include "platform/program_exec.hpp"

namespace platform {
namespace {

constexpr int kWaitSteps = 100;  // of 50 ms: five seconds
constexpr int kNotStartedStatus = 127;

enum Report : char { kReportOpened = 'o', kReportNoOpener = 'n', kReportFailed = 'f' };

void NapBriefly() {
  timespec pause{0, 50 * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

[[noreturn]] void RunOpener(const ExecPlan& opener) {
  setsid();
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  opener.Exec();
  _exit(kNotStartedStatus);
}

// In the first child: starts the opener in a grandchild, waits for it for a
// while, reports how it went and ends, so that an opener that goes on
// running belongs to nobody here. Only calls that are safe after a fork (see
// program_exec.hpp).
[[noreturn]] void WatchOpener(const ExecPlan& plan, int report_fd) {
  const pid_t opener = fork();
  if (opener == 0) RunOpener(plan);
  char report = kReportFailed;
  if (opener > 0) {
    report = kReportOpened;
    for (int step = 0; step < kWaitSteps; ++step) {
      int status = 0;
      const pid_t ended = waitpid(opener, &status, WNOHANG);
      if (ended == opener) {
        const bool exited = WIFEXITED(status);
        if (exited && WEXITSTATUS(status) == kNotStartedStatus) {
          report = kReportNoOpener;
        } else if (!exited || WEXITSTATUS(status) != 0) {
          report = kReportFailed;
        }
        break;
      }
      if (ended < 0 && errno != EINTR) break;
      NapBriefly();
    }
  }
  (void)!write(report_fd, &report, 1);
  _exit(0);
}

}  // namespace

DesktopOpening OpenWithDesktop(const std::string& target) {
  const ExecPlan plan("xdg-open", {target});
  int report_pipe[2];
  if (pipe2(report_pipe, O_CLOEXEC) != 0) return DesktopOpening::kFailed;
  // What we printed comes before anything the opener says.
  FlushConsole();
  const pid_t watcher = fork();
  if (watcher == 0) {
    close(report_pipe[0]);
    WatchOpener(plan, report_pipe[1]);
  }
  close(report_pipe[1]);
  char report = kReportFailed;
  if (watcher > 0) {
    while (waitpid(watcher, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (read(report_pipe[0], &report, 1) != 1) report = kReportFailed;
  }
  close(report_pipe[0]);
  switch (report) {
    case kReportOpened:
      return DesktopOpening::kOpened;
    case kReportNoOpener:
      return DesktopOpening::kNoOpener;
    default:
      return DesktopOpening::kFailed;
  }
}

}  // namespace platform

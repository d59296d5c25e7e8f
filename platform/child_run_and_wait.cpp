#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/child_process.hpp"
#include "platform/console_print.hpp"
#include "platform/program_exec.hpp"

namespace platform {
namespace {

// An exit code that cannot be read counts as a program that did not run.
constexpr int kNoExitCode = kChildNotStarted;

// What the child writes back when nothing started: exec's errno, and the
// place of the file found that did not start (-1: none).
struct ExecReport {
  int error;
  int place;
};

// In the child: only async-signal-safe calls (see program_exec.hpp).
[[noreturn]] void ExecChild(const ExecPlan& plan, int status_fd, int input_fd, pid_t parent) {
  setsid();  // no controlling terminal: the program cannot stop to ask on it
  // Killed with us, even by a kill -9; a parent gone already is not waited for.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  // What this program blocks or ignores for itself is no setting for another.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  const int null_fd = open("/dev/null", O_RDWR);
  if (input_fd >= 0) {
    if (input_fd == STDIN_FILENO) {
      fcntl(STDIN_FILENO, F_SETFD, 0);
    } else {
      dup2(input_fd, STDIN_FILENO);
    }
  } else if (null_fd >= 0) {
    dup2(null_fd, STDIN_FILENO);
  }
  if (null_fd >= 0) {
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    if (null_fd > STDERR_FILENO) close(null_fd);
  }
  const int place = plan.Exec();
  const ExecReport report{errno, place};
  (void)!write(status_fd, &report, sizeof report);
  _exit(127);
}

// The descriptor the child reads as its input: the caller's file, or the read
// end of a pipe that already holds the text (closed by the caller after the
// fork, via owned_fd). -1 for /dev/null, or on failure (then errno is set and
// false returned).
bool PrepareInput(const ChildInput& input, int& input_fd, int& owned_fd) {
  input_fd = input.fd;
  owned_fd = -1;
  if (input.text.empty()) return true;
  if (input.text.size() > kMaxChildInputText) {
    errno = E2BIG;
    return false;
  }
  int text_pipe[2];
  if (pipe2(text_pipe, O_CLOEXEC) != 0) return false;
  // A pipe holds at least one page: the whole text goes in before the start.
  size_t written = 0;
  while (written < input.text.size()) {
    const ssize_t done =
        write(text_pipe[1], input.text.data() + written, input.text.size() - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      const int error = errno;
      close(text_pipe[0]);
      close(text_pipe[1]);
      errno = error;
      return false;
    }
    written += static_cast<size_t>(done);
  }
  close(text_pipe[1]);
  input_fd = owned_fd = text_pipe[0];
  return true;
}

// Waits up to the step for the child to end; true when it has ended.
bool WaitStep(pid_t child, int pidfd, int step_milliseconds, int* wait_status) {
  if (pidfd >= 0) {
    pollfd item{pidfd, POLLIN, 0};
    poll(&item, 1, step_milliseconds);
    return waitpid(child, wait_status, WNOHANG) == child;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(step_milliseconds);
  for (;;) {
    const pid_t done = waitpid(child, wait_status, WNOHANG);
    if (done == child) return true;
    if (done < 0 && errno != EINTR) {
      *wait_status = -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void StopChild(pid_t child, int pidfd, int step_milliseconds) {
  kill(-child, SIGTERM);
  kill(child, SIGTERM);
  int wait_status = 0;
  if (WaitStep(child, pidfd, step_milliseconds, &wait_status)) return;
  kill(-child, SIGKILL);
  kill(child, SIGKILL);
  while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
}

// A run that did not start, for the reason given.
ChildRun NotStarted(int error_number) {
  return {kChildNotStarted, error_number, {}};
}

int ExitCodeOf(int wait_status) {
  if (wait_status == -1) return kNoExitCode;
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return kNoExitCode;
}

}  // namespace

ChildRun RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                    const std::atomic<bool>* abort, int step_milliseconds,
                    const ChildInput& input) {
  const ExecPlan plan(program, arguments);

  int input_fd = -1;
  int owned_input_fd = -1;
  if (!PrepareInput(input, input_fd, owned_input_fd)) return NotStarted(errno);
  // A pipe closed on exec carries exec's errno back when it fails.
  int status_pipe[2];
  if (pipe2(status_pipe, O_CLOEXEC) != 0) {
    const ChildRun failed = NotStarted(errno);
    if (owned_input_fd >= 0) close(owned_input_fd);
    return failed;
  }
  const pid_t parent = getpid();
  // A child's copy of unwritten output would be lost, or written twice.
  FlushConsole();
  const pid_t child = fork();
  if (child < 0) {
    const ChildRun failed = NotStarted(errno);
    close(status_pipe[0]);
    close(status_pipe[1]);
    if (owned_input_fd >= 0) close(owned_input_fd);
    return failed;
  }
  if (child == 0) ExecChild(plan, status_pipe[1], input_fd, parent);
  close(status_pipe[1]);
  if (owned_input_fd >= 0) close(owned_input_fd);
  ExecReport report{0, -1};
  ssize_t got;
  do {
    got = read(status_pipe[0], &report, sizeof report);
  } while (got < 0 && errno == EINTR);
  close(status_pipe[0]);
  if (got == static_cast<ssize_t>(sizeof report)) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    ChildRun failed = NotStarted(report.error);
    if (report.place >= 0) failed.found_not_started = plan.PlacePath(report.place);
    return failed;
  }

  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  int wait_status = 0;
  ChildRun run;
  for (;;) {
    if (WaitStep(child, pidfd, step_milliseconds, &wait_status)) {
      run.status = ExitCodeOf(wait_status);
      if (run.status == kNoExitCode) run.error_number = errno;
      break;
    }
    if (abort != nullptr && abort->load()) {
      StopChild(child, pidfd, step_milliseconds);
      run.status = kChildAborted;
      break;
    }
  }
  if (pidfd >= 0) close(pidfd);
  return run;
}

}  // namespace platform

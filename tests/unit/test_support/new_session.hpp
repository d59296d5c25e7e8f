#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace test_support {

// Results of RunInNewSession besides the body's own.
inline constexpr int kChildFailed = -1;
inline constexpr int kChildHung = -2;

// Runs `body` in a child process that leads a new session: without a
// terminal it has no controlling terminal at all; with one, a fresh
// pseudo-terminal is its controlling terminal and the body gets the
// terminal's other end to type keys into. The child's standard output is
// discarded. Returns the body's result (0 to 255). A child still running
// after a minute is killed (kChildHung), so a broken wake-up fails the test
// instead of stopping the suite. The child runs code, not another program:
// the test must have no thread of its own running at the call (a lock another
// thread held at the fork would stay held in the child; see child_program.hpp).
inline int RunInNewSession(bool with_terminal, const std::function<int(int keyboard)>& body) {
  int master = -1;
  const char* slave_name = nullptr;
  if (with_terminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return kChildFailed;
    slave_name = ptsname(master);
    if (slave_name == nullptr) return kChildFailed;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    if (with_terminal) {
      const int slave = open(slave_name, O_RDWR);
      if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(250);
    }
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    _exit(body(master) & 0xFF);
  }
  int status = 0;
  pid_t done = 0;
  for (int waited = 0; child > 0 && (done = waitpid(child, &status, WNOHANG)) == 0; ++waited) {
    if (waited == 6000) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      if (master >= 0) close(master);
      return kChildHung;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (master >= 0) close(master);
  if (done != child || !WIFEXITED(status)) return kChildFailed;
  return WEXITSTATUS(status);
}

}  // namespace test_support

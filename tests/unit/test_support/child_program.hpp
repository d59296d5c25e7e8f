#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace test_support {

// Variables a started program gets on top of this process's environment.
using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// This process's environment with the changes made, as NAME=VALUE texts.
inline std::vector<std::string> EnvironmentWith(const EnvironmentChanges& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    const bool changed = std::any_of(changes.begin(), changes.end(),
                                     [&](const auto& change) { return change.first == name; });
    if (!changed) entries.push_back(text);
  }
  for (const auto& [name, value] : changes) entries.push_back(name + "=" + value);
  return entries;
}

// A program started for a test: its standard output and error go to one
// pipe that the test reads, its input is /dev/null or a pipe the test holds.
// It is started with posix_spawn, everything it needs (arguments,
// environment) made before: a test's own threads (a loopback server) may hold
// the allocator's lock at any moment, and a forked child that allocates or
// calls setenv before exec can then wait on that lock for ever. It leads a
// process group of its own, so that a time limit ends whatever it started.
class ChildProgram {
 public:
  // `arguments` starts with the program's argument 0.
  ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
               const EnvironmentChanges& changes = {}, bool input_pipe = false) {
    const std::vector<std::string> environment = EnvironmentWith(changes);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    int output[2] = {-1, -1};
    int input[2] = {-1, -1};
    if (pipe2(output, O_CLOEXEC) != 0 || (input_pipe && pipe2(input, O_CLOEXEC) != 0)) {
      start_error_ = errno;
      CloseAll({output[0], output[1], input[0], input[1]});
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input_pipe) {
      posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    start_error_ =
        posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    CloseAll({output[1], input[0]});
    if (start_error_ != 0) {
      pid_ = -1;
      CloseAll({output[0], input[1]});
      return;
    }
    output_ = output[0];
    input_ = input[1];
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  }

  ~ChildProgram() {
    if (pid_ > 0 && !ended_) Kill();
    CloseAll({output_, input_, pidfd_});
  }

  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // 0 when the program started, else the error number of its start.
  int StartError() const { return start_error_; }

  // The write end of the input pipe (-1 without one, or once closed).
  int Input() const { return input_; }
  void CloseInput() {
    CloseAll({input_});
    input_ = -1;
  }

  void Signal(int number) const {
    if (pid_ > 0 && !ended_) kill(pid_, number);
  }

  // Reads the output until the program closes it and waits for its end, all
  // within the limit; `seen`, when given, gets the output so far after each
  // piece. False when the limit passed first: the program's process group is
  // then killed (the output read until then stays).
  bool Finish(std::string& output, std::chrono::milliseconds limit,
              const std::function<void(const std::string&)>& seen = nullptr) {
    if (pid_ <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (output_ >= 0) {
      const int ready = WaitReadable(output_, deadline);
      if (ready == 0) return Kill();
      if (ready < 0) break;
      char buffer[4096];
      const ssize_t got = read(output_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      output.append(buffer, static_cast<size_t>(got));
      if (seen) seen(output);
    }
    CloseAll({output_});
    output_ = -1;
    return WaitForEnd(deadline);
  }

  // The wait status, once Finish returned true.
  int WaitStatus() const { return status_; }

 private:
  using Deadline = std::chrono::steady_clock::time_point;

  static std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
  }

  static void CloseAll(std::initializer_list<int> descriptors) {
    for (const int fd : descriptors) {
      if (fd >= 0) close(fd);
    }
  }

  static int MillisecondsLeft(Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
  }

  // 1 when the descriptor can be read, 0 when the deadline passed first, -1
  // on an error of poll.
  static int WaitReadable(int fd, Deadline deadline) {
    for (;;) {
      const int left = MillisecondsLeft(deadline);
      if (left == 0) return 0;
      pollfd item{fd, POLLIN, 0};
      const int ready = poll(&item, 1, left);
      if (ready > 0) return 1;
      if (ready < 0 && errno != EINTR) return -1;
    }
  }

  bool WaitForEnd(Deadline deadline) {
    for (;;) {
      const pid_t done = waitpid(pid_, &status_, WNOHANG);
      if (done == pid_) {
        ended_ = true;
        return true;
      }
      if (done < 0 && errno != EINTR) return Kill();
      if (MillisecondsLeft(deadline) == 0) return Kill();
      if (pidfd_ >= 0) {
        WaitReadable(pidfd_, deadline);
      } else {
        // Without process descriptors (older kernels): look again shortly.
        pollfd none{-1, 0, 0};
        poll(&none, 1, std::min(10, MillisecondsLeft(deadline)));
      }
    }
  }

  bool Kill() {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    return false;
  }

  pid_t pid_ = -1;
  int start_error_ = 0;
  int output_ = -1;
  int input_ = -1;
  int pidfd_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

}  // namespace test_support

#pragma once
#include <string>
#include <vector>

namespace platform {

// A program made ready to replace a forked child. In a process with threads
// the child of a fork may call only async-signal-safe functions until it
// execs: another thread may have held a lock (the allocator's, the
// environment's) at the fork, and the child would wait on it for ever. So the
// search on PATH and the argument lists are made here, before the fork, and
// Exec() only calls execv.
class ExecPlan {
 public:
  // The program is looked up on PATH (as execvp does) when it has no '/'.
  ExecPlan(const std::string& program, const std::vector<std::string>& arguments);
  // Its lists point into its own texts.
  ExecPlan(const ExecPlan&) = delete;
  ExecPlan& operator=(const ExecPlan&) = delete;

  // In the child: replaces the process by the program, or by /bin/sh reading
  // it when it is a script without a "#!" line (as execvp does). Returns only
  // when neither started, with errno set (ENOENT or EACCES when the search
  // found no program to run). Async-signal-safe.
  void Exec() const;

 private:
  std::vector<std::string> texts_;  // the program's path, then the arguments
  std::vector<char*> argv_;
  std::vector<char*> script_argv_;
  int search_error_ = 0;
};

}  // namespace platform

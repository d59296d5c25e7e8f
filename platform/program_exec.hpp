#pragma once
#include <string>
#include <vector>

namespace platform {

// A program made ready to replace a forked child. In a process with threads
// the child of a fork may call only async-signal-safe functions until it
// execs: another thread may have held a lock (the allocator's, the
// environment's) at the fork, and the child would wait on it for ever. So the
// places on PATH to try and the argument lists are made here, before the
// fork, and Exec() only calls execv.
class ExecPlan {
 public:
  // The program is looked for on PATH (as execvp does) when it has no '/'.
  ExecPlan(const std::string& program, const std::vector<std::string>& arguments);
  // Its lists point into its own texts.
  ExecPlan(const ExecPlan&) = delete;
  ExecPlan& operator=(const ExecPlan&) = delete;

  // In the child: replaces the process by the program, or by /bin/sh reading
  // it when it is a script without a "#!" line, trying the places on PATH in
  // order as execvp does: a place where nothing can start (ENOENT, ENOTDIR,
  // ESTALE, ENODEV, ETIMEDOUT: a script whose interpreter is missing too)
  // gives way to the next, and so does one that may not be run (EACCES);
  // any other error ends the search. Returns only when nothing started: the
  // number of the first place that holds a file of the name (a script whose
  // interpreter is missing, a file that may not be run), with errno set to
  // why that file did not start; or -1 when no place holds one, with errno
  // set as execvp sets it (EACCES when some place may not be run).
  // Async-signal-safe.
  int Exec() const;

  // The path of a place that Exec returned.
  const std::string& PlacePath(int place) const { return candidates_.at(place).path; }

 private:
  // One place to try: the program's path there, and the arguments for
  // /bin/sh when it is a script without "#!" (/bin/sh, the path, the
  // arguments).
  struct Candidate {
    std::string path;
    std::vector<char*> script_argv;
  };

  // Tries one place; false when the search goes on (errno tells why).
  bool ExecAt(const Candidate& candidate) const;

  std::vector<std::string> texts_;  // the program's name as given, then the arguments
  std::vector<char*> argv_;
  std::vector<Candidate> candidates_;
};

}  // namespace platform

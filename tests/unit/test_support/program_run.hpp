#pragma once
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "unit/test_support/child_program.hpp"
#include "unit/test_support/time_factor.hpp"

namespace test_support {

struct ProgramRun {
  int exit_code = -1;      // -1 when the program did not end normally (a signal, the limit)
  std::string output;      // standard output and standard error together
  bool timed_out = false;  // still running at the time limit: killed
};

// Runs the real program with the arguments, its settings in `home`, no
// terminal and no colours, and waits for it to end (a crash does not wait).
// A program still running after two minutes (times the time factor) is
// killed, and the run says so, so that a hang fails its test instead of the
// whole suite's time limit.
inline ProgramRun RunProgram(const std::string& program, const std::string& home,
                             const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProgram child(
      program, argv,
      {{"CORVANTIS_HOME", home}, {"NO_COLOR", "1"}, {"CORVANTIS_CRASH_WAIT_MS", "0"}});
  ProgramRun run;
  if (child.StartError() != 0) {
    run.output = program + " could not start: " + std::strerror(child.StartError());
    return run;
  }
  const auto limit = TimeLimit(120);
  if (!child.Finish(run.output, limit)) {
    run.timed_out = true;
    run.output += "\n[still running after " + std::to_string(limit.count()) + " s: killed]\n";
    return run;
  }
  if (WIFEXITED(child.WaitStatus())) run.exit_code = WEXITSTATUS(child.WaitStatus());
  return run;
}

}  // namespace test_support

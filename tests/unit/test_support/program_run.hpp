#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
  int exit_code = -1;  // -1 when the program did not end normally (a signal)
  std::string output;  // standard output and standard error together
};

// Runs the real program with the arguments, its settings in `home`, no
// terminal and no colours, and waits for it to end (a crash does not wait).
inline ProgramRun RunProgram(const std::string& program, const std::string& home,
                             const std::vector<std::string>& args) {
  int out_pipe[2];
  ProgramRun run;
  if (pipe(out_pipe) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(out_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    setenv("CORVANTIS_HOME", home.c_str(), 1);
    setenv("NO_COLOR", "1", 1);
    setenv("CORVANTIS_CRASH_WAIT_MS", "0", 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  char buffer[4096];
  ssize_t got;
  while ((got = read(out_pipe[0], buffer, sizeof buffer)) > 0) {
    run.output.append(buffer, static_cast<size_t>(got));
  }
  close(out_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

}  // namespace test_support

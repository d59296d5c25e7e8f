#include "platform/child_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/console_print.hpp"

namespace platform {

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : arguments) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // A pipe closed on exec tells the parent whether exec succeeded.
  int status_pipe[2];
  if (pipe2(status_pipe, O_CLOEXEC) != 0) return false;
  // The program shares our output: what we printed comes first.
  FlushConsole();
  const pid_t child = fork();
  if (child < 0) {
    close(status_pipe[0]);
    close(status_pipe[1]);
    return false;
  }
  if (child == 0) {
    close(status_pipe[0]);
    // A grandchild runs the program, so that nobody has to wait for it.
    if (fork() == 0) {
      setsid();
      execvp(argv[0], argv.data());
      const char failed = 1;
      (void)!write(status_pipe[1], &failed, 1);
      _exit(127);
    }
    _exit(0);
  }
  close(status_pipe[1]);
  waitpid(child, nullptr, 0);
  char failed = 0;
  const bool exec_failed = read(status_pipe[0], &failed, 1) == 1;
  close(status_pipe[0]);
  return !exec_failed;
}

bool OpenWithDesktop(const std::string& target) {
  return StartDetached("xdg-open", {target});
}

}  // namespace platform

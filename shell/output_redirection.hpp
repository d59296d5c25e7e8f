#pragma once
#include <string>

#include "shell/shell_state.hpp"

// Sends the standard output of one command to a file ("-tofile:FILE", with a
// trailing "+" to append). The real standard output comes back when the
// object ends, also when an exception leaves the command.
class COutputRedirection {
 public:
  COutputRedirection() = default;
  ~COutputRedirection() { RestoreOutput(); }
  COutputRedirection(const COutputRedirection&) = delete;
  COutputRedirection& operator=(const COutputRedirection&) = delete;

  // Takes the -tofile flag out of the tokens and redirects when it is there.
  void RedirectOutput(CommandArgs& args, const std::string& command_line);
  bool RedirectFailed() const { return failed_; }
  void RestoreOutput();

 private:
  bool redirected_ = false;
  bool failed_ = false;
};

#pragma once
#include <cstdint>
#include <string>

#include "shell/shell_state.hpp"

// Sends the standard output of one command to a file ("-tofile:FILE", with a
// trailing "+" to append; without a file name, "corvantis.out.txt" in the
// user's private config folder). The standard output that was in place before
// (a caller's own redirection included) comes back when the object ends, also
// when an exception leaves the command. Standard error and the console
// colours stay where they were.
class COutputRedirection {
 public:
  COutputRedirection() = default;
  ~COutputRedirection() { RestoreOutput(); }
  COutputRedirection(const COutputRedirection&) = delete;
  COutputRedirection& operator=(const COutputRedirection&) = delete;

  // Takes the -tofile flag out of the tokens and redirects when it is there.
  // The file's first line is the command line as given, secrets masked.
  void RedirectOutput(CommandArgs& args, const std::string& command_line);
  bool RedirectFailed() const { return failed_; }
  bool Redirected() const { return redirected_; }
  // True after RestoreOutput when output meant for the file was lost (full
  // disk, a device that takes no data); the error was reported then.
  bool WriteFailed() const { return write_failed_; }
  // The file written to (empty when there was no flag).
  const std::string& FileName() const { return file_name_; }
  void RestoreOutput();

 private:
  void ReportFailure(int error_number);

  bool redirected_ = false;
  bool failed_ = false;
  bool write_failed_ = false;
  int saved_stdout_ = -1;
  int header_errno_ = 0;
  std::string file_name_;
};

// The file of a plain "-tofile": in the private config folder, or the name
// alone (current folder) when that folder cannot be made.
std::string DefaultRedirectionFile();

#include "shell/output_redirection.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <boost/algorithm/string/trim.hpp>
#include <cstdio>
#include <iostream>

#include "platform/console_print.hpp"
#include "platform/system_error_codes.hpp"
#include "platform/user_folders.hpp"
#include "shell/command_line_masking.hpp"
#include "shell/handler_toolkit.hpp"

namespace {

constexpr const char* kDefaultFileName = "corvantis.out.txt";
constexpr const char* kAppendSeparator = "-----------------------------------";

void FlushStandardOutput() {
  std::cout.flush();
  std::fflush(stdout);
}

// Finds the flag; false when absent. "-tofile+" counts as "-tofile:+".
bool TakeRedirectionFlag(CommandArgs& args, std::string& value) {
  if (HasOption(args, "tofile", &value)) return true;
  if (!HasOption(args, "tofile+")) return false;
  value = "+";
  return true;
}

// The errno of a failed write, 0 when all was written.
int WriteAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::string DefaultRedirectionFile() {
  const std::string folder = platform::EnsureConfigFolder();
  return folder.empty() ? kDefaultFileName : folder + "/" + kDefaultFileName;
}

void COutputRedirection::RedirectOutput(CommandArgs& args, const std::string& command_line) {
  std::string value;
  if (!TakeRedirectionFlag(args, value)) return;
  boost::algorithm::trim(value);
  bool append = false;
  if (!value.empty() && value.back() == '+') {
    append = true;
    value.pop_back();
  }
  file_name_ = value.empty() ? DefaultRedirectionFile() : value;

  // A pipe without a reader fails at once instead of blocking for good; once
  // open, the command writes as to any file.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC);
  const int fd = open(file_name_.c_str(), flags, 0666);
  if (fd < 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int error_number = errno;
    if (fd >= 0) close(fd);
    ReportFailure(error_number);
    return;
  }
  FlushStandardOutput();
  // A write error the console had before must not be taken for the file's.
  std::cout.clear();
  std::clearerr(stdout);
  // Kept from child processes: only this process restores it.
  saved_stdout_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_stdout_ < 0 || dup2(fd, STDOUT_FILENO) < 0) {
    const int error_number = errno;
    close(fd);
    if (saved_stdout_ >= 0) close(saved_stdout_);
    saved_stdout_ = -1;
    ReportFailure(error_number);
    return;
  }
  close(fd);
  redirected_ = true;
  std::string header;
  if (append) header += std::string("\n") + kAppendSeparator + "\n";
  header += MaskSecretsInCommandLine(command_line) + "\n";
  header_errno_ = WriteAll(STDOUT_FILENO, header);
}

void COutputRedirection::ReportFailure(int error_number) {
  failed_ = true;
  const std::string message = "Error redirecting output to file '" + file_name_ +
                              "' : " + platform::SystemErrorText(error_number);
  platform::ConsolePrintf("%S\n", message.c_str());
}

void COutputRedirection::RestoreOutput() {
  if (!redirected_) return;
  std::cout.flush();
  errno = 0;
  const bool flush_failed = std::fflush(stdout) != 0;
  const int flush_errno = errno;
  // A full disk or a device that takes no data loses the command's output;
  // the streams' error states must not silence the console afterwards.
  const bool lost_output =
      flush_failed || header_errno_ != 0 || std::ferror(stdout) != 0 || !std::cout.good();
  std::cout.clear();
  std::clearerr(stdout);
  dup2(saved_stdout_, STDOUT_FILENO);
  close(saved_stdout_);
  saved_stdout_ = -1;
  redirected_ = false;
  if (!lost_output) return;
  write_failed_ = true;
  // The error of a write inside the command is gone; an input/output error
  // stands for it when neither the header nor the last flush tells one.
  int error_number = EIO;
  if (header_errno_ != 0) {
    error_number = header_errno_;
  } else if (flush_failed && flush_errno != 0) {
    error_number = flush_errno;
  }
  const std::string message = "Error writing output to file '" + file_name_ +
                              "' : " + platform::SystemErrorText(error_number);
  platform::ConsoleErrPrintf("%S\n", message.c_str());
}

#include "foundation/encryption_messages.hpp"

#include <cerrno>

#include "foundation/encryption_command.hpp"
#include "platform/system_error_codes.hpp"

namespace {

// What to do when a preset's program is missing: AES Crypt has no Debian
// package, 7-Zip has.
std::string MissingPresetAdvice(const std::string& program) {
  if (program == FindEncryptionPreset("aescrypt")->program) {
    return " setopt -clientencprogram:7zip encrypts with 7-Zip instead (Debian package "
           "p7zip-full, which scripts/setup.sh installs).";
  }
  if (program == FindEncryptionPreset("7zip")->program) {
    return " 7-Zip is in the Debian package p7zip-full, which scripts/setup.sh installs.";
  }
  return "";
}

// A file that is there and yet "does not exist" for exec names an
// interpreter that does not.
std::string FoundFileReason(int error_number) {
  const std::string text = platform::SystemErrorText(error_number);
  if (error_number != ENOENT) return text;
  return text +
         " (the interpreter its first line names, or the loader a program needs, is "
         "missing)";
}

// Why the program did not start. A name without a '/' is looked for on the
// PATH, so "not found" means that no file of the name is there.
std::string StartFailureReason(const std::string& program, int error_number,
                               const std::string& found) {
  const bool searched = program.find('/') == std::string::npos;
  if (!found.empty()) {
    const std::string where = searched ? program + " was found on the PATH as " + found + " but"
                                       : found + " is there but";
    return where + " could not be started: " + FoundFileReason(error_number) + ".";
  }
  if (error_number == ENOENT && searched) {
    return program + " was not found on the PATH." + MissingPresetAdvice(program);
  }
  return platform::SystemErrorText(error_number);
}

}  // namespace

std::string EncryptionFailureText(const EncryptionOutcome& outcome, const std::string& program) {
  if (outcome.status == 0 || outcome.status == kEncryptionAborted) return {};
  if (outcome.status == kEncryptionNotStarted) {
    return "Error starting encryption tool '" + program +
           "' : " + StartFailureReason(program, outcome.error_number, outcome.found_not_started);
  }
  return "Encryption tool returned error: " + std::to_string(outcome.status);
}

#include "foundation/encryption_messages.hpp"

#include "foundation/encryption_command.hpp"
#include "foundation/win32_error_text.hpp"
#include "platform/system_error_codes.hpp"

std::string EncryptionFailureText(int status, const std::string& program, int error_number) {
  if (status == 0 || status == kEncryptionAborted) return {};
  if (status == kEncryptionNotStarted) {
    return "Error starting encryption tool '" + program +
           "' : " + GetWin32ErrorText(platform::Win32ErrorFromErrno(error_number));
  }
  return "Encryption tool returned error: " + std::to_string(status);
}

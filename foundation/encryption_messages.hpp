#pragma once
#include <string>

#include "foundation/encryption_command.hpp"

// The texts that the upload engine reports when a file cannot be encrypted
// before it leaves the machine.

// The private folder for the encrypted copies could not be made.
inline constexpr const char* kEncryptionTempFolderFailed =
    "Failed to make the private folder for temporary encrypted files (corvantis-UID under "
    "$TMPDIR, else /tmp).";

// GetEncryptionTempFileName found no free name.
inline constexpr const char* kEncryptionTempNameFailed = "Unable to create encryption file name.";

// The encryption program is one of the user's: it takes the password on its
// command line.
inline constexpr const char* kEncryptionPasswordOnCommandLine =
    "WARNING: The client encryption program gets the password on its command line, where other "
    "users of this computer can read it while the program runs.";

// The line for a run of the encryption program that did not succeed: a
// program that could not be started is named with the system's text for why
// and, when a file of its name was found but did not start, with that file;
// a name not found on the PATH is said to be missing, with what to do (for a
// preset: where to get it, or the other preset). Any other non-zero status is
// the program's own exit code. Empty for success and for an aborted run,
// which is not the tool's failure.
std::string EncryptionFailureText(const EncryptionOutcome& outcome, const std::string& program);

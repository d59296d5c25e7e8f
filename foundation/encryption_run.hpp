#pragma once
#include <atomic>
#include <string>

#include "foundation/encryption_command.hpp"

// The file to encrypt: the user's path and a descriptor of it, opened as a
// regular file (a link followed, never a FIFO or a device).
struct EncryptionSource {
  std::string path;
  int fd = -1;
};

// Runs the encryption program once over the file's bytes and returns what
// came of it: its exit code (0 means the output file holds the encrypted
// copy); kEncryptionNotStarted with why, and the file of its name that was
// found but did not start; or kEncryptionAborted. No shell is involved, and
// the program dies with this program.
// - 7-Zip preset: the file is added under the path of the open file itself
//   (links resolved), every character literal, and the password is one line
//   on the program's input. When that path ends in another name than the
//   user's (a link), the entry is then renamed to the user's name.
// - AES Crypt preset: the open file is the program's input (read from its
//   start), and the password is in a key file (0600) made in work_folder and
//   removed after the run.
// - Any other program: its template filled in, with the user's path as input
//   and the password where the template puts it.
// An empty file at the output path (the reservation made by
// GetEncryptionTempFileName) is removed first, since some programs would add
// to it rather than replace it. The program is waited for in steps of one
// second, between which the abort flag (may be null) is looked at.
EncryptionOutcome RunEncryptionCommand(const EncryptionSettings& settings,
                                       const std::string& password, const EncryptionSource& source,
                                       const std::string& output_path,
                                       const std::string& work_folder,
                                       const std::atomic<bool>* abort = nullptr);

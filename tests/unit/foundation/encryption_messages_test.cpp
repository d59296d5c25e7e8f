/*
 * Checks the one-line text EncryptionFailureText builds from a run's result (status, error number,
 * found path) and the program name. The table test feeds hand-built results. The second test
 * passes the outcome of a real RunEncryptionCommand call straight through. That start attempt
 * cannot succeed, so the text reflects the error the failed start records.
 */
#include "foundation/encryption_messages.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "foundation/encryption_command.hpp"
#include "foundation/encryption_run.hpp"

namespace {

// One table row: status, error_number and found make up the result given to EncryptionFailureText,
// program is the name passed beside it, and text is the exact line expected back.
struct MessageCase {
  int status;
  const char* program;
  int error_number;
  const char* text;
  // Left empty, a row takes the branches where no file was found; a non-empty path switches to the
  // "found ... but could not be started" wording.
  const char* found = "";  // the file of the name found that did not start
};

TEST(EncryptionMessages, TextPerResult) {
  // The rows cover the choices the text makes. A failed start of a path containing a slash gets
  // only the system text. A bare name adds a PATH hint, with extra advice for two preset names. A
  // found file adds its path and, for ENOENT, the missing-interpreter hint. Any other nonzero
  // status gets the returned-error line, and 0 or kEncryptionAborted give an empty string.
  const MessageCase cases[] = {
      {kEncryptionNotStarted, "/opt/enc tool", ENOENT,
       "Error starting encryption tool '/opt/enc tool' : No such file or directory"},
      {kEncryptionNotStarted, "/opt/enc", EACCES,
       "Error starting encryption tool '/opt/enc' : Permission denied"},
      // The default program has no Debian package: the other preset is named.
      {kEncryptionNotStarted, "aescrypt", ENOENT,
       "Error starting encryption tool 'aescrypt' : aescrypt was not found on the PATH. setopt "
       "-clientencprogram:7zip encrypts with 7-Zip instead (Debian package p7zip-full, which "
       "scripts/setup.sh installs)."},
      {kEncryptionNotStarted, "7z", ENOENT,
       "Error starting encryption tool '7z' : 7z was not found on the PATH. 7-Zip is in the "
       "Debian package p7zip-full, which scripts/setup.sh installs."},
      {kEncryptionNotStarted, "myenc", ENOENT,
       "Error starting encryption tool 'myenc' : myenc was not found on the PATH."},
      // A file of the name is there, but did not start: it is named with why.
      {kEncryptionNotStarted, "7z", ENOENT,
       "Error starting encryption tool '7z' : 7z was found on the PATH as /opt/bin/7z but could "
       "not be started: No such file or directory (the interpreter its first line names, or the "
       "loader a program needs, is missing).",
       "/opt/bin/7z"},
      {kEncryptionNotStarted, "aescrypt", EACCES,
       "Error starting encryption tool 'aescrypt' : aescrypt was found on the PATH as "
       "/opt/bin/aescrypt but could not be started: Permission denied.",
       "/opt/bin/aescrypt"},
      {kEncryptionNotStarted, "/opt/enc", ENOENT,
       "Error starting encryption tool '/opt/enc' : /opt/enc is there but could not be started: "
       "No such file or directory (the interpreter its first line names, or the loader a program "
       "needs, is missing).",
       "/opt/enc"},
      {7, "7z", 0, "Encryption tool returned error: 7"},
      {-1, "7z", 0, "Encryption tool returned error: -1"},
      {0, "7z", 0, ""},
      {kEncryptionAborted, "7z", 0, ""},
  };
  for (const MessageCase& c : cases) {
    // The status is streamed on failure because several rows share a program, so the name alone
    // would not identify the row.
    EXPECT_EQ(EncryptionFailureText({c.status, c.error_number, c.found}, c.program), c.text)
        << c.status;
  }
}

// The outcome of the run gives the line, as in the upload engine.
TEST(EncryptionMessages, MissingProgramIsNamedWithTheSystemText) {
  // The folder is chosen so the path cannot resolve, making the start fail with ENOENT on any
  // machine.
  const std::string program = "/nonexistent-folder-for-test/aescrypt";
  // The outcome is passed whole, so its status, error number and found path come from the start
  // attempt rather than from the test.
  const EncryptionOutcome outcome =
      RunEncryptionCommand({"custom", program, "<input>"}, "", {"i", -1}, "o", "");
  // As in the "/opt/enc tool" row, a path containing a slash gets the system text with no PATH
  // hint.
  EXPECT_EQ(EncryptionFailureText(outcome, program),
            "Error starting encryption tool '" + program + "' : No such file or directory");
}

}  // namespace

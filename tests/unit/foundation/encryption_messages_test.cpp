#include "foundation/encryption_messages.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "foundation/encryption_command.hpp"
#include "foundation/encryption_run.hpp"

namespace {

struct MessageCase {
  int status;
  const char* program;
  int error_number;
  const char* text;
};

TEST(EncryptionMessages, TextPerResult) {
  const MessageCase cases[] = {
      {kEncryptionNotStarted, "/opt/enc tool", ENOENT,
       "Error starting encryption tool '/opt/enc tool' : The system cannot find the file "
       "specified."},
      {7, "7z", 0, "Encryption tool returned error: 7"},
      {-1, "7z", 0, "Encryption tool returned error: -1"},
      {0, "7z", 0, ""},
      {kEncryptionAborted, "7z", 0, ""},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(EncryptionFailureText(c.status, c.program, c.error_number), c.text) << c.status;
  }
}

// The program's error is read right after the run, as the upload engine does.
TEST(EncryptionMessages, MissingProgramIsNamedWithTheSystemText) {
  const std::string program = "/nonexistent-folder-for-test/aescrypt";
  const int status = RunEncryptionCommand({"custom", program, "<input>"}, "", {"i", -1}, "o", "");
  const int error_number = errno;
  EXPECT_EQ(EncryptionFailureText(status, program, error_number),
            "Error starting encryption tool '" + program +
                "' : The system cannot find the file specified.");
}

}  // namespace

#pragma once
#include <atomic>
#include <string>
#include <vector>

// The external encryption program that makes the encrypted copy of a file
// before it is uploaded. Its parameters are a template with the tags
// "<password>", "<output>" and "<input>" (any letter case, each possibly more
// than once).

// Results of RunEncryptionCommand that are not the program's own exit code.
inline constexpr int kEncryptionNotStarted = -2;  // errno tells why
inline constexpr int kEncryptionAborted = -3;     // stopped by the abort flag

struct EncryptionPreset {
  const char* name;
  const char* program;
  const char* parameters;
};

// The preset of that name ("aescrypt" or "7zip", any letter case), or null.
const EncryptionPreset* FindEncryptionPreset(const std::string& name);

// The argument list of one run: the template is split at blanks (double
// quotes group and are removed) and every whole tag in each word is replaced
// by its value. Values are never searched for tags again, and a file name with
// blanks or quotes stays one argument. A word that only held a tag whose
// value is empty (an empty password) is left out.
std::vector<std::string> FillEncryptionTemplate(const std::string& parameter_template,
                                                const std::string& password,
                                                const std::string& input_path,
                                                const std::string& output_path);

// Runs the program once and returns its exit code (0 means the output file
// holds the encrypted copy), kEncryptionNotStarted or kEncryptionAborted. No
// shell is involved. An empty file at the output path (the reservation made by
// GetEncryptionTempFileName) is removed first, since some programs would add
// to it rather than replace it. The program is waited for in steps of one
// second, between which the abort flag (may be null) is looked at.
int RunEncryptionCommand(const std::string& program, const std::string& parameter_template,
                         const std::string& password, const std::string& input_path,
                         const std::string& output_path, const std::atomic<bool>* abort = nullptr);

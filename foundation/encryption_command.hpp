#pragma once
#include <string>
#include <vector>

// The external encryption program that makes the encrypted copy of a file
// before it is uploaded. Its parameters are a template with the tags
// "<password>", "<output>" and "<input>" (any letter case, each possibly more
// than once). The two presets are run in a form of their own that keeps the
// password out of every argument list (see EncryptionArguments).

// Statuses of an EncryptionOutcome that are not the program's own exit code.
inline constexpr int kEncryptionNotStarted = -2;
inline constexpr int kEncryptionAborted = -3;  // stopped by the abort flag

// What came of running the encryption program: its exit code, or why it did
// not run.
struct EncryptionOutcome {
  int status = 0;        // exit code, kEncryptionNotStarted or kEncryptionAborted
  int error_number = 0;  // why it did not start (an errno value), else 0
  // When it did not start: the file of its name that was found but did not
  // start, or empty (see platform::ChildRun).
  std::string found_not_started;
};

struct EncryptionPreset {
  const char* name;
  const char* program;
  const char* parameters;
};

// The preset of that name ("aescrypt" or "7zip", any letter case), or null.
const EncryptionPreset* FindEncryptionPreset(const std::string& name);

// The encryption program as the settings hold it: the preset's name (or
// "custom"), the program's path and the parameter template.
struct EncryptionSettings {
  std::string name;
  std::string program;
  std::string parameters;
};

// How the password reaches the program.
enum class PasswordPassing {
  kStandardInput,  // 7-Zip: asked for with "-p" and read as one line of its input
  kKeyFile,        // AES Crypt: "-k" and a key file only we can read
  kCommandLine,    // any other program: where its template puts "<password>"
};

// The preset the settings stand for (its name with its own unchanged
// template), or null for a program of the user's.
const EncryptionPreset* PresetOfSettings(const EncryptionSettings& settings);

PasswordPassing PasswordPassingOf(const EncryptionSettings& settings);

// The program's parameters as they are run, for showing the settings: a
// preset's own argument list (placeholders for the files), followed by where
// the password and the file's bytes go; a program of the user's shows its
// template as stored.
std::string EncryptionParametersAsRun(const EncryptionSettings& settings);

// The argument list of one run of a program of the user's: the template is
// split at blanks (double quotes group and are removed) and every whole tag
// in each word is replaced by its value. Values are never searched for tags
// again, and a file name with blanks or quotes stays one argument. A word
// that only held a tag whose value is empty (an empty password) is left out.
std::vector<std::string> FillEncryptionTemplate(const std::string& parameter_template,
                                                const std::string& password,
                                                const std::string& input_path,
                                                const std::string& output_path);

// 7-Zip: adds the file (a path naming the file itself, not a link: a link
// would be stored as a link) to a new archive, asking for the password on
// its input. Every character of the name is literal: no wildcards, and
// nothing in it can be read as a switch or a list file.
std::vector<std::string> SevenZipAddArguments(const std::string& archive,
                                              const std::string& input_path);

// 7-Zip: renames the archive's entry (names taken literally), so that a file
// read through a link is stored under the link's name.
std::vector<std::string> SevenZipRenameArguments(const std::string& archive,
                                                 const std::string& stored_name,
                                                 const std::string& wanted_name);

// AES Crypt: encrypts what comes on its input into the output file, with the
// password from the key file. The file's name plays no part.
std::vector<std::string> AesCryptArguments(const std::string& key_file,
                                           const std::string& output_path);

// The bytes of AES Crypt's key file for the password: UTF-16LE with its byte
// order mark, as the program reads key files.
std::string AesCryptKeyFileBytes(const std::string& password);

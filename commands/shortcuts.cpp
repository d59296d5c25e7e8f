/*
 * Keeps up to nine command lines under the words c1 to c9 in the shortcut store, and runs,
 * recalls, lists or replaces them. Command_cN chooses by argument count and by the second
 * argument. The word alone runs the line or lists all lines, "+" types the line back into the
 * prompt, and anything else stores a new line. Running hands the stored line to SetPendingCommand
 * rather than executing it here.
 */
#include "commands/shortcuts.hpp"

#include <boost/algorithm/string/trim.hpp>
#include <iostream>
#include <string>

#include "platform/console_print.hpp"
#include "platform/store_error.hpp"
#include "shell/command_line_masking.hpp"
#include "shell/command_table.hpp"
#include "shell/console_colors.hpp"
#include "shell/key_sender.hpp"
#include "shell/settings_save_failure.hpp"
#include "shell/shortcut_store.hpp"

namespace {

const char* const kNotFound = "No memorized command found for ";
const char* const kShortcutToShortcut = "Can not assign command shortcut to command shortcut.";
const char* const kSecretRefused =
    "Can not assign a command that carries a secret (saveauth keys, an encryption password, a "
    "proxy login) to a command shortcut.";

void PrintRed(const std::string& text) {
  std::cout << SetStreamColor(platform::kColorBrightRed) << text
            << SetStreamColor(platform::kColorWhite) << "\n";
}

// The stored line, empty when there is none.
std::string ReadShortcut(const std::string& word) {
  // An empty stored line and a missing one look the same, which is how "<reset>" clears a
  // shortcut.
  std::string line;
  if (!CurrentShortcutStore().read(word, &line)) return {};
  return line;
}

int ListShortcuts() {
  for (int i = 1; i <= 9; ++i) {
    const std::string word = "c" + std::to_string(i);
    const std::string line = ReadShortcut(word);
    // A line stored before secrets were refused is still never shown whole.
    if (!line.empty()) {
      platform::ConsolePrintf("%S : %S\n", word.c_str(), MaskSecretsInCommandLine(line).c_str());
    }
  }
  return kStatusSuccess;
}

int RunShortcut(const std::string& word) {
  const std::string line = ReadShortcut(word);
  if (line.empty()) {
    PrintRed(kNotFound + word);
    return kStatusFailure;
  }
  SetPendingCommand(line);
  return kStatusSuccess;
}

int RecallShortcut(const std::string& word) {
  const std::string line = ReadShortcut(word);
  if (line.empty()) {
    PrintRed(kNotFound + word);
    // A missing shortcut is reported but still returns success here, unlike in RunShortcut.
    return kStatusSuccess;
  }
  // Typed into the next prompt through the key sender; the notation's own
  // characters are spelled as key names so that the line comes out as stored.
  CKeySender sender;
  sender.SendKeys(EscapeKeyText(line), false);
  return kStatusSuccess;
}

// The current line after the shortcut word and the white space that follows.
std::string TextAfterCommandWord(const std::string& line) {
  // For "c3   ls -s bucket", this skips the first word and the blanks after it and returns "ls -s
  // bucket". A line that is only the word, or only blanks, gives an empty string.
  const char* blanks = " \t\r\n";
  size_t pos = line.find_first_not_of(blanks);
  if (pos == std::string::npos) return {};
  pos = line.find_first_of(blanks, pos);
  if (pos == std::string::npos) return {};
  pos = line.find_first_not_of(blanks, pos);
  return pos == std::string::npos ? std::string() : line.substr(pos);
}

int StoreShortcut(const std::string& word, const std::string& how) {
  std::string line;
  // The stored text comes from the command line itself rather than from args, so the whole rest of
  // the line is kept, quoting and spacing included. "<reset>" leaves line empty.
  if (how == "<last>") {
    line = GetLastCommandLine();
  } else if (how != "<reset>") {
    line = TextAfterCommandWord(GetCurrentCommandLine());
  }
  boost::algorithm::trim(line);
  // Checked after trimming, so leading blanks do not hide a shortcut word or a secret.
  if (IsCommandShortcut(line)) {
    PrintRed(kShortcutToShortcut);
    return kStatusFailure;
  }
  if (LineCarriesSecret(line)) {
    PrintRed(kSecretRefused);
    return kStatusFailure;
  }
  // Clears any earlier store error before the write.
  platform::ClearStoreError();
  if (!CurrentShortcutStore().write(word, line)) {
    PrintSettingsSaveFailure();
    return kStatusFailure;
  }
  platform::ConsolePrintf("%S : %S\n", word.c_str(), line.c_str());
  return kStatusSuccess;
}

void PrintHelpLine(const char* form, const char* text) {
  std::cout << ":: " << SetStreamColor(platform::kColorBrightGreen) << form
            << SetStreamColor(platform::kColorWhite) << text << "\n";
}

}  // namespace

int Command_cN(CommandArgs args, AWS&, int*) {
  if (args.empty()) return kStatusFailure;
  const std::string& word = args[0];
  // With one argument, "cshow" lists all shortcuts and any c1 to c9 word runs its line.
  if (args.size() == 1) return word == "cshow" ? ListShortcuts() : RunShortcut(word);
  // cshow takes no further arguments.
  if (word == "cshow") {
    Help_cN();
    return kStatusFailure;
  }
  if (args[1] == "+") return RecallShortcut(word);
  return StoreShortcut(word, args[1]);
}

void Help_cN() {
  std::cout << ":: Command shortcuts:\n";
  PrintHelpLine("c1, c2, c3 ... c9", "  (execute memorized command, c1 to c9 available)");
  PrintHelpLine("c1 COMMAND, c2 COMMAND ... c9", "  (assign COMMAND to shortcut c1, c2, ...)");
  PrintHelpLine("c1 <last>, c2 <last> ... c9", "  (assign last executed command to c1, c2, ...)");
  PrintHelpLine("c1 <reset>, c2 <reset> ... c9", "  (reset shortcut c1, c2, ...)");
  PrintHelpLine("c1 +, c2 +, c3 +, ... c9", "  (recall memorized command c1, c2, c3, ...)");
  PrintHelpLine("cshow", "  (show all assigned shortcuts)");
}

/*
 * Keeps the two lookup tables as function-local statics, so they exist before any start-up
 * registration fills them, and resolves a typed word to its help block.
 */
#include "shell/command_table.hpp"

std::map<std::string, CommandHandler>& CommandTable() {
  static std::map<std::string, CommandHandler> table;
  return table;
}

std::map<std::string, HelpPrinter>& HelpTable() {
  static std::map<std::string, HelpPrinter> table;
  return table;
}

// Help is looked up as typed, so an upper-case word finds no command. Otherwise the table is
// scanned in key order for another word with the same handler: for cd.. the first such word with
// help wins.
HelpPrinter FindHelpPrinter(const std::string& word) {
  const auto own = HelpTable().find(word);
  if (own != HelpTable().end()) return own->second;
  const auto command = CommandTable().find(word);
  if (command == CommandTable().end()) return nullptr;
  for (const auto& [other, handler] : CommandTable()) {
    if (handler != command->second) continue;
    const auto shared = HelpTable().find(other);
    if (shared != HelpTable().end()) return shared->second;
  }
  return nullptr;
}

bool IsCommandShortcut(const std::string& word) {
  return word.size() == 2 && (word[0] == 'c' || word[0] == 'C') && word[1] >= '1' && word[1] <= '9';
}

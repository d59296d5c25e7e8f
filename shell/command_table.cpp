#include "shell/command_table.hpp"

std::map<std::string, CommandHandler>& CommandTable() {
  static std::map<std::string, CommandHandler> table;
  return table;
}

std::map<std::string, HelpPrinter>& HelpTable() {
  static std::map<std::string, HelpPrinter> table;
  return table;
}

bool IsCommandShortcut(const std::string& word) {
  return word.size() == 2 && (word[0] == 'c' || word[0] == 'C') && word[1] >= '1' && word[1] <= '9';
}

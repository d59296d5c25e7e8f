/*
 * Splits a line in one pass: each double quote flips a quoted flag, and blanks split tokens only
 * outside quotes.
 */
#include "shell/tokenizer.hpp"

CommandArgs TokenizeCommandLine(const std::string& line) {
  CommandArgs tokens;
  std::string current;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      if (!current.empty()) tokens.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // Flushes the last token, which no blank ended.
  if (!current.empty()) tokens.push_back(current);
  return tokens;
}

/*
 * Decides whether a command line holds a secret by tokenizing it, skipping leading shortcut words,
 * and then checking the command word and each later token.
 */
#include "shell/secret_lines.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include "shell/command_table.hpp"
#include "shell/tokenizer.hpp"

namespace {

// "-clientencpwd:VALUE" or "/clientencpwd:VALUE" with a value (an empty one
// clears the password and holds nothing secret).
bool IsPasswordFlag(const std::string& token) {
  if (token.size() < 2 || (token[0] != '-' && token[0] != '/')) return false;
  const std::string name = "clientencpwd:";
  // The value must have at least one character: "-clientencpwd:" alone gives false and
  // "/ClientEncPwd:x" gives true, with the name matched in any case.
  return boost::algorithm::istarts_with(token.substr(1), name) && token.size() > 1 + name.size();
}

}  // namespace

bool LineCarriesSecret(const std::string& line) {
  CommandArgs tokens = TokenizeCommandLine(line);
  size_t first = 0;
  while (first < tokens.size() && IsCommandShortcut(tokens[first])) ++first;
  if (first >= tokens.size()) return false;
  // A bare "saveauth" with no arguments carries nothing secret.
  if (boost::algorithm::iequals(tokens[first], "saveauth") && tokens.size() > first + 1) {
    return true;
  }
  for (size_t i = first + 1; i < tokens.size(); ++i) {
    if (IsPasswordFlag(tokens[i])) return true;
  }
  return false;
}

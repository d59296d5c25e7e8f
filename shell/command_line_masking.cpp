#include "shell/command_line_masking.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <cstddef>
#include <vector>

namespace {

struct TokenSpan {
  std::size_t begin;
  std::size_t end;
  std::string text;  // without its quotes, as the handler sees it
};

// The same cuts as the command-line tokenizer, keeping where each token lies.
std::vector<TokenSpan> FindTokens(const std::string& line) {
  std::vector<TokenSpan> tokens;
  TokenSpan current{0, 0, ""};
  bool in_token = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' && !quoted) {
      if (in_token && !current.text.empty()) tokens.push_back(current);
      in_token = false;
      continue;
    }
    if (!in_token) current = TokenSpan{i, i, ""};
    in_token = true;
    current.end = i + 1;
    if (c == '"')
      quoted = !quoted;
    else
      current.text += c;
  }
  if (in_token && !current.text.empty()) tokens.push_back(current);
  return tokens;
}

std::string MaskedSecretKey(const std::string& key) {
  return key.substr(0, 10) + "...";
}

bool IsPasswordFlag(const std::string& token) {
  return boost::algorithm::istarts_with(token, "-clientencpwd:") ||
         boost::algorithm::istarts_with(token, "/clientencpwd:");
}

}  // namespace

std::string MaskSecretsInCommandLine(const std::string& line) {
  const std::vector<TokenSpan> tokens = FindTokens(line);
  std::vector<std::pair<std::size_t, std::string>> replacements;  // token index, new text
  if (tokens.size() > 2 && boost::algorithm::iequals(tokens[0].text, "saveauth"))
    replacements.emplace_back(2, MaskedSecretKey(tokens[2].text));
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (IsPasswordFlag(tokens[i].text))
      replacements.emplace_back(i, tokens[i].text.substr(0, 14) + "********");
  }
  std::string masked = line;
  // From the back, so that earlier positions stay valid.
  for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
    const TokenSpan& token = tokens[it->first];
    masked.replace(token.begin, token.end - token.begin, it->second);
  }
  return masked;
}

#include "shell/command_line_masking.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <cstddef>
#include <optional>
#include <vector>

#include "foundation/windows_proxy.hpp"
#include "shell/command_table.hpp"
#include "shell/saved_credentials.hpp"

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

// The value of "-NAME:VALUE" or "/NAME:VALUE" (any case), when the token is
// that flag.
std::optional<std::string> FlagValue(const std::string& token, const std::string& name) {
  if (token.size() < name.size() + 2 || (token[0] != '-' && token[0] != '/')) return std::nullopt;
  if (!boost::algorithm::iequals(token.substr(1, name.size()), name) ||
      token[name.size() + 1] != ':') {
    return std::nullopt;
  }
  return token.substr(name.size() + 2);
}

// The shown form of a flag token that holds a secret; nothing for other tokens.
// An empty password clears the password and holds nothing secret.
std::optional<std::string> MaskedFlag(const std::string& token) {
  if (const auto password = FlagValue(token, "clientencpwd"); password && !password->empty()) {
    return token.substr(0, token.size() - password->size()) + "********";
  }
  if (const auto proxy = FlagValue(token, "proxyserver")) {
    const std::string shown = ProxyForDisplay(*proxy);
    if (shown != *proxy) return token.substr(0, token.size() - proxy->size()) + shown;
  }
  return std::nullopt;
}

// Token index of the command word, past any shortcut words.
std::size_t CommandWordIndex(const std::vector<TokenSpan>& tokens) {
  std::size_t first = 0;
  while (first < tokens.size() && IsCommandShortcut(tokens[first].text)) ++first;
  return first;
}

bool IsSaveAuth(const std::vector<TokenSpan>& tokens, std::size_t word) {
  return word < tokens.size() && boost::algorithm::iequals(tokens[word].text, "saveauth");
}

}  // namespace

std::string MaskSecretsInCommandLine(const std::string& line) {
  const std::vector<TokenSpan> tokens = FindTokens(line);
  const std::size_t word = CommandWordIndex(tokens);
  std::vector<std::pair<std::size_t, std::string>> replacements;  // token index, new text
  if (IsSaveAuth(tokens, word) && tokens.size() > word + 2) {
    replacements.emplace_back(word + 2, SecretKeyForDisplay(tokens[word + 2].text));
  }
  for (std::size_t i = word + 1; i < tokens.size(); ++i) {
    if (const auto masked = MaskedFlag(tokens[i].text)) replacements.emplace_back(i, *masked);
  }
  std::string masked = line;
  // From the back, so that earlier positions stay valid.
  for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
    const TokenSpan& token = tokens[it->first];
    masked.replace(token.begin, token.end - token.begin, it->second);
  }
  return masked;
}

bool LineCarriesSecret(const std::string& line) {
  const std::vector<TokenSpan> tokens = FindTokens(line);
  const std::size_t word = CommandWordIndex(tokens);
  // saveauth with anything after it: a key ID alone is half a credential.
  if (IsSaveAuth(tokens, word) && tokens.size() > word + 1) return true;
  for (std::size_t i = word + 1; i < tokens.size(); ++i) {
    if (MaskedFlag(tokens[i].text)) return true;
  }
  return false;
}

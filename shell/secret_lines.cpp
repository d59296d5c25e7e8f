#include "shell/secret_lines.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include "shell/tokenizer.hpp"

namespace {

constexpr const char* kMask = "********";

bool IsPasswordFlag(const std::string& token, size_t& value_start) {
  for (const char* flag : {"-clientencpwd:", "/clientencpwd:"}) {
    if (boost::algorithm::istarts_with(token, flag)) {
      value_start = std::string(flag).size();
      return true;
    }
  }
  return false;
}

// Replaces the first occurrence of secret at or after from; returns where the
// search may go on.
size_t ReplaceFrom(std::string& line, size_t from, const std::string& secret) {
  if (secret.empty()) return from;
  const size_t at = line.find(secret, from);
  if (at == std::string::npos) return from;
  line.replace(at, secret.size(), kMask);
  return at + std::string(kMask).size();
}

}  // namespace

bool LineCarriesSecret(const std::string& line) {
  return MaskSecretsInLine(line) != line;
}

std::string MaskSecretsInLine(const std::string& line) {
  const CommandArgs tokens = TokenizeCommandLine(line);
  if (tokens.empty()) return line;
  std::string masked = line;
  if (boost::algorithm::iequals(tokens[0], "saveauth") && tokens.size() >= 3) {
    const size_t key_at = masked.find(tokens[1], masked.find(tokens[0]) + tokens[0].size());
    const size_t from = (key_at == std::string::npos) ? 0 : key_at + tokens[1].size();
    ReplaceFrom(masked, from, tokens[2]);
    return masked;
  }
  size_t from = 0;
  for (const std::string& token : tokens) {
    size_t value_start = 0;
    if (!IsPasswordFlag(token, value_start)) continue;
    const size_t at = masked.find(token.substr(0, value_start), from);
    if (at == std::string::npos) continue;
    from = ReplaceFrom(masked, at + value_start, token.substr(value_start));
  }
  return masked;
}

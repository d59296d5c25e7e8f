/*
 * Matches names against '*' and '?' patterns with a forward scan that remembers only the last
 * star. On a mismatch, that star takes one more text character and matching resumes just after it.
 */
#include "foundation/wildcards.hpp"

namespace {

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool CharMatches(const std::string& pattern, std::size_t p, char text_char) {
  if (p >= pattern.size()) return false;
  if (pattern[p] == '?') return text_char != '.';
  return FoldAscii(pattern[p]) == FoldAscii(text_char);
}

}  // namespace

bool HasWildcards(const std::string& text) {
  return text.find_first_of("?*") != std::string::npos;
}

bool WildcardMatch(const std::string& pattern, const std::string& text) {
  std::size_t p = 0, t = 0, restart_p = 0, restart_t = 0;
  bool star_seen = false;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_seen = true;
      restart_p = p + 1;
      restart_t = t;
      if (restart_p == pattern.size()) return true;
      p = restart_p;
      continue;
    }
    if (CharMatches(pattern, p, text[t])) {
      ++p;
      ++t;
      continue;
    }
    // For "a*c" and "abc", 'c' fails on 'b', the star absorbs 'b', and 'c' then matches.
    if (!star_seen) return false;
    ++restart_t;
    p = restart_p;
    t = restart_t;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

/*
 * Puts back the typed case of the unit letters after number literals in the lower-cased condition
 * text. KeepUnitLetters walks the text, stepping over string literals, brace lists and whole
 * names. At each number, NumberEnd finds where the number ends and SuffixAfter finds the letters
 * that follow. UnitSuffixError checks each suffix, and a valid one is copied from the typed text
 * at the same positions. This relies on typed and text having equal lengths and matching
 * positions.
 */
#include "conditions/number_units.hpp"

#include <vector>

#include "conditions/expression_scanner.hpp"
#include "conditions/unit_advice.hpp"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNameChar(char c) {
  return IsNameStart(c) || IsDigit(c);
}

// The end of the number literal that starts at the position, as the engine
// reads numbers: 0x and hexadecimal digits, 0b and binary digits, or decimal
// digits with a fraction and an exponent.
std::size_t NumberEnd(const std::string& text, std::size_t at) {
  const std::size_t size = text.size();
  auto digits = [&text, size](std::size_t from, bool (*is_digit)(char)) {
    while (from < size && is_digit(text[from])) ++from;
    return from;
  };
  // A base prefix needs a third character. For "0x" at the end, or "0xg", this test fails, so the
  // number reads as decimal 0 ending at index 1, and the letters after it become the suffix.
  if (text[at] == '0' && at + 2 < size) {
    const char base = text[at + 1];
    if ((base == 'x' || base == 'X') && IsHexDigit(text[at + 2])) return digits(at + 2, IsHexDigit);
    if ((base == 'b' || base == 'B') && (text[at + 2] == '0' || text[at + 2] == '1')) {
      return digits(at + 2, [](char c) { return c == '0' || c == '1'; });
    }
  }
  std::size_t end = digits(at, IsDigit);
  // A point is taken together with any fraction digits after it, even none, so "5." ends after the
  // point.
  if (end < size && text[end] == '.') end = digits(end + 1, IsDigit);
  if (end < size && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < size && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    // An "e" without digits after it is no exponent: in "1ek" the end stays before the "e", so
    // "ek" is the suffix. "1e5k" ends after the 5, leaving the suffix "k".
    if (exponent < size && IsDigit(text[exponent])) end = digits(exponent, IsDigit);
  }
  return end;
}

bool CalledAt(const std::string& text, std::size_t end) {
  // Only blanks may stand between a word and "(" for the word to count as a call.
  const std::size_t next = text.find_first_not_of(' ', end);
  return next != std::string::npos && text[next] == '(';
}

// Where the letters after a number are: right after it, or a word after
// blanks that is neither an operator nor a function. Empty when none.
std::pair<std::size_t, std::size_t> SuffixAfter(const std::string& text, std::size_t end,
                                                const std::set<std::string>& operator_words) {
  std::size_t suffix_end = end;
  while (suffix_end < text.size() && IsNameChar(text[suffix_end])) ++suffix_end;
  // Letters directly after the number, as in "100M", are the suffix whatever they are.
  if (suffix_end > end) return {end, suffix_end};
  std::size_t word = end;
  while (word < text.size() && text[word] == ' ') ++word;
  // No blanks, or blanks followed by something that is not a name, give an empty suffix; "5 + x"
  // has none.
  if (word == end || word >= text.size() || !IsNameStart(text[word])) return {end, end};
  std::size_t word_end = word;
  while (word_end < text.size() && IsNameChar(text[word_end])) ++word_end;
  // In "1 and x" the word is an operator, and in "2 f(a)" it is a call, so both give an empty
  // span. "1 M" gives the span of "M".
  if (operator_words.count(text.substr(word, word_end - word)) != 0 || CalledAt(text, word_end)) {
    return {end, end};
  }
  return {word, word_end};
}

}  // namespace

std::string KeepUnitLetters(const std::string& typed, std::string& text,
                            const std::set<std::string>& operator_words) {
  std::vector<ExpressionPiece> skipped;
  for (const ExpressionPiece& piece : ScanExpression(text)) {
    if (piece.kind == ExpressionPieceKind::kLiteral ||
        piece.kind == ExpressionPieceKind::kBraceList) {
      skipped.push_back(piece);
    }
  }
  std::size_t next_skipped = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // The skipped pieces are taken in list order, each one when i reaches its start.
    if (next_skipped < skipped.size() && skipped[next_skipped].start == i) {
      i += skipped[next_skipped++].length;
      continue;
    }
    const char c = text[i];
    // Names are passed over whole, so digits inside them, as in x_amz_meta_v2x, are never read as
    // numbers.
    if (IsNameStart(c)) {
      while (i < text.size() && IsNameChar(text[i])) ++i;
      continue;
    }
    // A number starts at a digit, or at a point followed by a digit, as in ".5k".
    if (!IsDigit(c) && !(c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
      ++i;
      continue;
    }
    const std::size_t end = NumberEnd(text, i);
    const auto [suffix_start, suffix_end] = SuffixAfter(text, end, operator_words);
    // The suffix is read from the typed text at the same positions, so it carries the user's case.
    const std::string suffix = typed.substr(suffix_start, suffix_end - suffix_start);
    if (!suffix.empty()) {
      const std::string error = UnitSuffixError(suffix, typed.substr(i, end - i));
      // The first bad suffix ends the scan, and replacements made before it stay in text.
      if (!error.empty()) return error;
      text.replace(suffix_start, suffix.size(), suffix);
    }
    // A suffix after blanks ends beyond the number, so the scan resumes after whichever comes
    // later. Skipped pieces that start before that point are dropped.
    i = std::max(end, suffix_end);
    while (next_skipped < skipped.size() && skipped[next_skipped].start < i) ++next_skipped;
  }
  return {};
}

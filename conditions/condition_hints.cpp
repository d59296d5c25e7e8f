#include "conditions/condition_hints.hpp"

#include <algorithm>

#include "conditions/expression_scanner.hpp"

namespace {

// The most names one hint offers.
constexpr std::size_t kMostNames = 4;

bool HasCapitals(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The name is the word with a prefix: "s3_size" for "size".
bool EndsInWord(const std::string& name, const std::string& word) {
  return name.size() > word.size() + 1 &&
         name.compare(name.size() - word.size(), word.size(), word) == 0 &&
         name[name.size() - word.size() - 1] == '_';
}

// Edits (a character added, removed, changed, or two neighbours swapped)
// between the two texts.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// A slip: one edit in a short word, two in a longer one.
std::size_t SlipLimit(const std::string& word) {
  return word.size() <= 4 ? 1 : 2;
}

std::vector<std::string> NamesEndingInWord(const std::string& word,
                                           const std::vector<std::string>& names) {
  std::vector<std::string> found;
  for (const std::string& name : names) {
    if (!HasCapitals(name) && EndsInWord(name, word)) found.push_back(name);
  }
  return found;
}

std::vector<std::string> NearestNames(const std::string& word,
                                      const std::vector<std::string>& names) {
  std::vector<std::string> found;
  std::size_t best = SlipLimit(word);
  for (const std::string& name : names) {
    if (HasCapitals(name)) continue;
    const std::size_t distance = EditDistance(word, name);
    if (distance > best) continue;
    if (distance < best) found.clear();
    best = distance;
    found.push_back(name);
  }
  return found;
}

// "a", "a or b", "a, b or c".
std::string Alternatives(std::vector<std::string> names) {
  if (names.size() > kMostNames) names.resize(kMostNames);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

// The position just after the parenthesis that closes the one at open,
// parentheses inside literals and brace lists not counted; npos when none.
std::size_t ClosingParenthesisEnd(const std::string& text, std::size_t open,
                                  const std::vector<ExpressionPiece>& pieces) {
  std::vector<bool> quoted(text.size(), false);
  for (const ExpressionPiece& piece : pieces) {
    if (piece.kind != ExpressionPieceKind::kLiteral &&
        piece.kind != ExpressionPieceKind::kBraceList) {
      continue;
    }
    std::fill_n(quoted.begin() + static_cast<std::ptrdiff_t>(piece.start), piece.length, true);
  }
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (quoted[i]) continue;
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i + 1;
  }
  return std::string::npos;
}

// The test written after "not": a group in parentheses or a name; empty
// when neither follows.
std::string TestAfter(const std::string& text, std::size_t end,
                      const std::vector<ExpressionPiece>& pieces) {
  const std::size_t start = text.find_first_not_of(' ', end);
  if (start == std::string::npos) return {};
  if (text[start] == '(') {
    const std::size_t close = ClosingParenthesisEnd(text, start, pieces);
    return close == std::string::npos ? std::string() : text.substr(start, close - start);
  }
  for (const ExpressionPiece& piece : pieces) {
    if (piece.kind == ExpressionPieceKind::kName && piece.start == start) {
      return text.substr(piece.start, piece.length);
    }
  }
  return {};
}

}  // namespace

std::string DidYouMean(const std::string& word, const std::vector<std::string>& names) {
  if (word.empty()) return {};
  std::vector<std::string> found = NamesEndingInWord(word, names);
  if (found.empty()) found = NearestNames(word, names);
  if (found.empty()) return {};
  return "Did you mean " + Alternatives(found) + "?";
}

std::string NoNotHint(const std::string& condition) {
  const std::vector<ExpressionPiece> pieces = ScanExpression(condition);
  for (const ExpressionPiece& piece : pieces) {
    if (piece.kind != ExpressionPieceKind::kName || piece.length != 3 ||
        condition.compare(piece.start, 3, "not") != 0) {
      continue;
    }
    std::string test = TestAfter(condition, piece.start + piece.length, pieces);
    if (test.empty()) test = "s3_is_directory";
    return "There is no not: write " + test + " = false.";
  }
  return {};
}

/*
 * Matches UTF-8 texts against wildcard patterns and regular expressions by widening them to wide
 * strings and running Boost regular expressions under a UTF-8 locale. A wildcard pattern is turned
 * into a regex in three steps: each "*" becomes a placeholder, the rest is escaped, and the
 * escaped placeholder becomes "(.*)" inside ^( )$. Contains, starts_with and ends_with therefore
 * differ only in the placeholders added around the pattern. Compiled expressions are cached per
 * thread, failures included. The plain-text tests fold case with the same locale instead of using
 * a regex.
 */
#include "conditions/pattern_matching.hpp"

#include <boost/regex.hpp>
#include <locale>
#include <map>
#include <optional>
#include <utility>

#include "foundation/unicode.hpp"

namespace {

// Escaping turns this into exactly kEscapedPlaceholder, since "<" and ">" are not special and each
// "*" gains a backslash; WildcardRegex relies on that to find it again.
const wchar_t kPlaceholder[] = L"<***>";
const wchar_t kEscapedPlaceholder[] = L"<\\*\\*\\*>";

// The "C" locale folds ASCII letters only; Ä and ä must match too.
const std::locale& Utf8Locale() {
  // Built once, on first use; where no C.UTF-8 locale exists, the classic locale is used and
  // folding covers ASCII letters only.
  static const std::locale locale = [] {
    try {
      return std::locale("C.UTF-8");
    } catch (const std::exception&) {
      return std::locale::classic();
    }
  }();
  return locale;
}

boost::wregex Compile(const std::wstring& pattern, bool no_case) {
  boost::wregex expression;
  // The locale is imbued before assign so that compiling, icase included, uses it; assign throws
  // on a pattern that does not compile.
  expression.imbue(Utf8Locale());
  expression.assign(pattern,
                    no_case ? boost::regex::perl | boost::regex::icase : boost::regex::perl);
  return expression;
}

// Compiled patterns by their text, on each thread: a condition's patterns
// are the same for every object it is evaluated for. Null for a pattern that
// does not compile. The pointer holds until the next call on the thread.
const boost::wregex* CompiledPattern(const std::wstring& pattern, bool no_case) {
  constexpr std::size_t kMostPatterns = 256;
  // The key pairs the text with the case mode, since one text compiles differently with and
  // without icase; an empty optional records a failed pattern so it is not compiled again for each
  // object.
  thread_local std::map<std::pair<std::wstring, bool>, std::optional<boost::wregex>> patterns;
  auto key = std::make_pair(pattern, no_case);
  auto found = patterns.find(key);
  if (found == patterns.end()) {
    // Names matched as patterns are many and each is met once: start over
    // rather than grow.
    if (patterns.size() >= kMostPatterns) patterns.clear();
    std::optional<boost::wregex> compiled;
    try {
      compiled = Compile(pattern, no_case);
    } catch (const std::exception&) {
      // Matches nothing.
    }
    // Pointers into a std::map survive later inserts but not the clear above, hence the one-call
    // lifetime.
    found = patterns.emplace(std::move(key), std::move(compiled)).first;
  }
  return found->second ? &*found->second : nullptr;
}

bool FullMatch(const std::wstring& text, const std::wstring& pattern, bool no_case) {
  const boost::wregex* expression = CompiledPattern(pattern, no_case);
  if (expression == nullptr) return false;
  try {
    // regex_match must cover the whole text, so a regular expression needs no ^ or $; when Boost
    // throws because a match grows too complex, the result is UndecidableMatch rather than false.
    return boost::regex_match(text, *expression);
  } catch (const std::exception& error) {
    throw UndecidableMatch(error.what());
  }
}

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  // The search resumes after the inserted text so that a replacement holding from is not replaced
  // again: "*" becomes "<***>", and searching from at + 1 would find its "*" forever.
  for (std::size_t at = text.find(from); at != std::wstring::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::wstring StarsToPlaceholders(const std::string& pattern) {
  std::wstring prepared = UTF8ToWide(pattern);
  ReplaceAll(prepared, L"*", kPlaceholder);
  return prepared;
}

std::wstring WildcardRegex(const std::wstring& prepared) {
  // For "a*.txt": placeholders give "a<***>.txt", escaping gives "a<\*\*\*>\.txt", and the result
  // is "^(a(.*)\.txt)$".
  std::wstring expression = L"^(" + EscapeRegexChars(prepared) + L")$";
  ReplaceAll(expression, kEscapedPlaceholder, L"(.*)");
  return expression;
}

bool WildcardMatchWide(const std::string& text, const std::wstring& prepared) {
  return FullMatch(UTF8ToWide(text), WildcardRegex(prepared), true);
}

// Letters folded as the case-insensitive regular expressions fold them.
std::wstring FoldedCase(const std::string& text) {
  std::wstring wide = UTF8ToWide(text);
  // Lowers the wide string in place with the ctype facet of the locale the icase expressions use.
  const auto& ctype = std::use_facet<std::ctype<wchar_t>>(Utf8Locale());
  ctype.tolower(wide.data(), wide.data() + wide.size());
  return wide;
}

}  // namespace

std::wstring EscapeRegexChars(const std::wstring& text) {
  static const std::wstring special = L"^.$|()[]*+?/\\";
  std::wstring escaped;
  escaped.reserve(text.size() * 2);
  for (const wchar_t c : text) {
    if (special.find(c) != std::wstring::npos) escaped += L'\\';
    escaped += c;
  }
  return escaped;
}

bool RegexMatchNoCase(const std::string& text, const std::string& pattern) {
  return FullMatch(UTF8ToWide(text), UTF8ToWide(pattern), true);
}

bool RegexMatchSensitive(const std::string& text, const std::string& pattern) {
  return FullMatch(UTF8ToWide(text), UTF8ToWide(pattern), false);
}

bool RegexWildcardMatch(const std::string& text, const std::string& pattern) {
  return WildcardMatchWide(text, UTF8ToWide(pattern));
}

bool WildcardContains(const std::string& text, const std::string& pattern) {
  // For "b*d" the prepared pattern is "<***>b<***>d<***>", which becomes "^((.*)b(.*)d(.*))$": any
  // text with a b followed later by a d.
  return WildcardMatchWide(text, kPlaceholder + StarsToPlaceholders(pattern) + kPlaceholder);
}

bool WildcardStartsWith(const std::string& text, const std::string& pattern) {
  return WildcardMatchWide(text, StarsToPlaceholders(pattern) + kPlaceholder);
}

bool WildcardEndsWith(const std::string& text, const std::string& pattern) {
  return WildcardMatchWide(text, kPlaceholder + StarsToPlaceholders(pattern));
}

bool WildcardMatches(const std::string& text, const std::string& pattern) {
  return WildcardMatchWide(text, StarsToPlaceholders(pattern));
}

bool WildcardMatchEither(const std::string& a, const std::string& b) {
  return WildcardMatches(a, b) || WildcardMatches(b, a);
}

bool StrRegexMatches(const std::string& text, const std::string& pattern) {
  return RegexMatchNoCase(text, pattern);
}

bool TextEqualsNoCase(const std::string& text, const std::string& other) {
  return FoldedCase(text) == FoldedCase(other);
}

bool TextContainsNoCase(const std::string& text, const std::string& part) {
  return FoldedCase(text).find(FoldedCase(part)) != std::wstring::npos;
}

bool TextStartsWithNoCase(const std::string& text, const std::string& part) {
  return FoldedCase(text).starts_with(FoldedCase(part));
}

bool TextEndsWithNoCase(const std::string& text, const std::string& part) {
  return FoldedCase(text).ends_with(FoldedCase(part));
}

bool TextEquals(const std::string& text, const std::string& other) {
  return text == other;
}

bool WildcardPatternCompiles(const std::string& pattern, std::string& reason) {
  // Builds the regex the wildcard matchers would build and checks it case-insensitively, as they
  // compile it.
  return RegexCompiles(WideToUTF8(WildcardRegex(StarsToPlaceholders(pattern))), reason);
}

bool RegexCompiles(const std::string& pattern, std::string& reason) {
  try {
    Compile(UTF8ToWide(pattern), true);
    return true;
  } catch (const std::exception& error) {
    reason = error.what();
    return false;
  }
}

bool RegexSearchFirstGroup(const std::string& text, const std::string& pattern, bool no_case,
                           std::string& group) {
  // Unlike FullMatch, any exception, an engine give-up included, gives false.
  try {
    const boost::wregex* expression = CompiledPattern(UTF8ToWide(pattern), no_case);
    if (expression == nullptr) return false;
    const std::wstring wide_text = UTF8ToWide(text);
    boost::wsmatch match;
    if (!boost::regex_search(wide_text, match, *expression)) return false;
    // match.size() is 1 when the pattern has no group; match[1] is empty when group 1 took no
    // part.
    group = match.size() > 1 ? WideToUTF8(match[1].str()) : std::string();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

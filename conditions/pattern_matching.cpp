#include "conditions/pattern_matching.hpp"

#include <boost/regex.hpp>
#include <locale>

#include "foundation/unicode.hpp"

namespace {

const wchar_t kPlaceholder[] = L"<***>";
const wchar_t kEscapedPlaceholder[] = L"<\\*\\*\\*>";

// The "C" locale folds ASCII letters only; Ä and ä must match too.
const std::locale& Utf8Locale() {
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
  expression.imbue(Utf8Locale());
  expression.assign(pattern,
                    no_case ? boost::regex::perl | boost::regex::icase : boost::regex::perl);
  return expression;
}

bool FullMatch(const std::wstring& text, const std::wstring& pattern, bool no_case) {
  boost::wregex expression;
  try {
    expression = Compile(pattern, no_case);
  } catch (const std::exception&) {
    return false;
  }
  try {
    return boost::regex_match(text, expression);
  } catch (const std::exception& error) {
    throw UndecidableMatch(error.what());
  }
}

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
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
  std::wstring expression = L"^(" + EscapeRegexChars(prepared) + L")$";
  ReplaceAll(expression, kEscapedPlaceholder, L"(.*)");
  return expression;
}

bool WildcardMatchWide(const std::string& text, const std::wstring& prepared) {
  return FullMatch(UTF8ToWide(text), WildcardRegex(prepared), true);
}

}  // namespace

std::wstring EscapeRegexChars(const std::wstring& text) {
  static const boost::wregex special(L"[\\^\\.\\$\\|\\(\\)\\[\\]\\*\\+\\?\\/\\\\]");
  return boost::regex_replace(text, special, L"\\\\\\1&", boost::match_default | boost::format_sed);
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

bool WildcardPatternCompiles(const std::string& pattern, std::string& reason) {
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
  try {
    const std::wstring wide_text = UTF8ToWide(text);
    boost::wsmatch match;
    if (!boost::regex_search(wide_text, match, Compile(UTF8ToWide(pattern), no_case))) {
      return false;
    }
    group = match.size() > 1 ? WideToUTF8(match[1].str()) : std::string();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

#pragma once
#include <stdexcept>
#include <string>

// Wildcard and regular-expression matching of the condition language. Texts
// are UTF-8; matching runs on their wide form, so that "." is one character
// and case folding covers letters beyond ASCII. A pattern that does not
// compile matches nothing.

// Raised by the whole-text matchers when the regex engine gives up on a text
// (too complex to decide). Neither "matches" nor "does not match" is true
// then, so a condition that meets one selects nothing.
class UndecidableMatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A backslash before every character of ^ . $ | ( ) [ ] * + ? / \ (braces
// keep their regular-expression meaning).
std::wstring EscapeRegexChars(const std::wstring& text);

// Whether the whole text matches the regular expression (Perl syntax).
bool RegexMatchNoCase(const std::string& text, const std::string& pattern);
bool RegexMatchSensitive(const std::string& text, const std::string& pattern);

// Whole-text, case-insensitive match of a prepared wildcard pattern, in which
// "<***>" stands for any run of characters.
bool RegexWildcardMatch(const std::string& text, const std::string& pattern);

// "*" stands for any run of characters (also none), "?" is an ordinary
// character, letters match without regard to case.
bool WildcardContains(const std::string& text, const std::string& pattern);
bool WildcardStartsWith(const std::string& text, const std::string& pattern);
bool WildcardEndsWith(const std::string& text, const std::string& pattern);
// The whole text matches the pattern; the text's own "*" is a character.
bool WildcardMatches(const std::string& text, const std::string& pattern);
// a matches the pattern b, or else b matches the pattern a.
bool WildcardMatchEither(const std::string& a, const std::string& b);

bool StrRegexMatches(const std::string& text, const std::string& pattern);

// The same tests on plain texts, for a pattern side that holds a value read
// from an object or a file: no character of it is special ("*", "?", "{"
// and the rest are themselves), letters compare without regard to case.
bool TextEqualsNoCase(const std::string& text, const std::string& other);
bool TextContainsNoCase(const std::string& text, const std::string& part);
bool TextStartsWithNoCase(const std::string& text, const std::string& part);
bool TextEndsWithNoCase(const std::string& text, const std::string& part);
// Exact equality, letter case included (the case-sensitive regex_matches).
bool TextEquals(const std::string& text, const std::string& other);

// Whether a wildcard pattern or a regular expression compiles; false with
// the library's reason.
bool WildcardPatternCompiles(const std::string& pattern, std::string& reason);
bool RegexCompiles(const std::string& pattern, std::string& reason);

// Searches the text (not anchored) for the regular expression; true with the
// text of capture group 1 (empty when the group took no part) on a match.
bool RegexSearchFirstGroup(const std::string& text, const std::string& pattern, bool no_case,
                           std::string& group);

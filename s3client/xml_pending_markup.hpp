#pragma once
#include <cstddef>
#include <string_view>

// The parser reads a piece of markup (a tag, a comment, an instruction) only
// once it has all of it, and a start tag whole: every attribute and
// namespace declaration of it is stored and bound at the parser's own cost
// before any of them is told. A text that may hold a start tag of more
// attributes than a reply may is therefore given to it in pieces from the
// first such markup on, and markup it holds unread at the end of a piece is
// looked at here first: a start tag holding more than a reply may is
// refused before the parser reads it, and the next piece ends where that
// markup ends, so that the parser reads each piece of markup whole once,
// however long it is.

// Where the first markup starts (its "<") that holds more than `most` "="
// with no "<" among them, or npos. A start tag of more than `most`
// attributes does (a value holds no "<"); so may a comment or a text.
std::size_t FindCrowdedMarkup(std::string_view text, std::size_t most);

struct PendingMarkup {
  // Just past the markup's end, or npos when the text does not show where
  // it ends (it runs to the end of the text, or it is not a tag, comment or
  // instruction).
  std::size_t end = std::string_view::npos;
  // The attributes and namespace declarations of a start tag (one "="
  // each, outside its quoted values), as far as it goes; 0 for other
  // markup.
  std::size_t attributes = 0;
};

// The markup that starts at `start` (its "<"). Counting stops at the
// attribute past `most`: the tag is then refused, wherever it ends.
PendingMarkup ScanPendingMarkup(std::string_view text, std::size_t start, std::size_t most);

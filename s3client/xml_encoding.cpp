/*
 * Tells from a reply's first bytes whether it is written in UTF-32 or UTF-16, by a byte-order mark
 * or by NUL bytes beside an ASCII first character, and whether an encoding name counts as UTF-8 or
 * ASCII. UTF-32 is tried first, since its mark "\xFF\xFE\0\0" begins with UTF-16's.
 */
#include "s3client/xml_encoding.hpp"

#include <boost/algorithm/string/predicate.hpp>

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool IsFirstCharacter(char c) {
  return c == '<' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A character of ASCII as UTF-16 (two bytes) or UTF-32 (four) writes it,
// in either byte order.
bool IsWide(std::string_view text, std::size_t width) {
  if (text.size() < width) return false;
  // One NUL byte for UTF-16 or three for UTF-32, taken from a literal of three, so a width above 4
  // would not work.
  const std::string_view zeros("\0\0\0", width - 1);
  return (IsFirstCharacter(text[0]) && text.substr(1, width - 1) == zeros) ||
         (text.substr(0, width - 1) == zeros && IsFirstCharacter(text[width - 1]));
}

}  // namespace

std::string_view EncodingOfFirstBytes(std::string_view xml) {
  using namespace std::string_view_literals;
  if (StartsWith(xml, "\0\0\xFE\xFF"sv) || StartsWith(xml, "\xFF\xFE\0\0"sv) || IsWide(xml, 4)) {
    return "UTF-32";
  }
  if (StartsWith(xml, "\xFE\xFF"sv) || StartsWith(xml, "\xFF\xFE"sv) || IsWide(xml, 2)) {
    return "UTF-16";
  }
  return std::string_view();
}

bool IsUtf8EncodingName(std::string_view name) {
  for (const std::string_view utf8 : {"UTF-8", "UTF8", "US-ASCII", "ASCII"}) {
    if (boost::algorithm::iequals(name, utf8)) return true;
  }
  return false;
}

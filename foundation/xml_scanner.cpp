/*
 * Extracts text between an opening and a closing tag by plain substring search, resuming from a
 * position the caller keeps between calls.
 */
#include "foundation/xml_scanner.hpp"

bool FindXMLElement(std::string& value, std::size_t& position, const std::string& tag,
                    const std::string& xml) {
  const std::string opening = "<" + tag + ">";
  // An npos position skips the search, so once a tag is missing every later call fails at once.
  const std::size_t start = position == std::string::npos ? position : xml.find(opening, position);
  if (start == std::string::npos) {
    position = std::string::npos;
    return false;
  }
  const std::size_t value_start = start + opening.size();
  const std::string closing = "</" + tag + ">";
  const std::size_t end = xml.find(closing, value_start);
  if (end == std::string::npos) {
    value = xml.substr(value_start);
    position = xml.size();
    return true;
  }
  value = xml.substr(value_start, end - value_start);
  position = end + closing.size();
  return true;
}

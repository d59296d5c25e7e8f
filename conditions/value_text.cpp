/*
 * Converts engine values to text and reads a clamped 32-bit integer from the front of a text.
 */
#include "conditions/value_text.hpp"

#include <algorithm>
#include <cctype>
#include <limits>
#include <sstream>

std::string ValueToText(const mup::IValue& value) {
  switch (value.GetType()) {
    case 'b':
      return value.GetBool() ? "true" : "false";
    case 'i':
    case 'f': {
      std::ostringstream text;
      // Integers also go through the floating value and the stream's default six significant
      // digits, so 1234567 prints as 1.23457e+06.
      text << value.GetFloat();
      return text.str();
    }
    case 'v':
      return "void";
    default:
      return value.GetString();
  }
}

int32_t LeadingInteger32(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The limit is 2147483648 for a negative number and 2147483647 otherwise, so "-99999999999"
  // clamps to the int32 minimum and no step overflows int64.
  const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                 : int64_t{std::numeric_limits<int32_t>::max()};
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), limit);
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

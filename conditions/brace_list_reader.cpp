/*
 * Reads a brace list for the expression engine. IsValue cuts the text before the first "}" at
 * every "," and ";", reads each item with ReadItem and stores the values as a one-column matrix.
 * Clone copies the reader under a new parent.
 */
#include "conditions/brace_list_reader.hpp"

#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

MUP_NAMESPACE_START

namespace {

std::optional<int_type> ReadWholeInteger(const string_type& item) {
  string_type digits;
  for (char_type c : item) {
    // Blanks anywhere are dropped, so "1 2" reads as 12.
    if (c != ' ') digits += c;
  }
  std::size_t start = 0;
  if (!digits.empty() && digits[0] == '+') start = 1;  // from_chars takes no "+"
  if (start == digits.size()) return std::nullopt;
  // "+-5" is refused here, since from_chars would accept the "-" that follows the skipped "+".
  if (start == 1 && digits[1] == '-') return std::nullopt;
  int_type number = 0;
  const char* first = digits.data() + start;
  const char* last = digits.data() + digits.size();
  const auto [end, error] = std::from_chars(first, last, number, 10);
  // The whole rest must be digits, and a number out of range also fails.
  if (error != std::errc() || end != last) return std::nullopt;
  return number;
}

std::optional<Value> ReadItem(const string_type& item) {
  const std::size_t first_quote = item.find('"');
  if (first_quote == string_type::npos) {
    const std::optional<int_type> number = ReadWholeInteger(item);
    if (!number) return std::nullopt;
    return Value(*number);
  }
  const std::size_t last_quote = item.rfind('"');
  string_type text;
  // Every double quote between the first and the last is dropped too, so "a"b" gives ab; an item
  // with a single quote gives empty text.
  for (std::size_t i = first_quote; i < last_quote; ++i) {
    if (item[i] != '"') text += item[i];
  }
  return Value(text);
}

}  // namespace

bool VectorValReader::IsValue(const char_type* expression, int& position, Value& value) {
  if (expression[position] != '{') return false;
  const char_type* open = expression + position;
  const char_type* close = std::strchr(open + 1, '}');
  if (close == nullptr) return false;
  const string_type list(open + 1, close);

  std::vector<Value> elements;
  std::size_t begin = 0;
  while (begin <= list.size()) {
    std::size_t end = list.find_first_of(",;", begin);
    if (end == string_type::npos) end = list.size();
    // Empty items, as in "{1,,2}", are skipped.
    if (end > begin) {
      if (std::optional<Value> element = ReadItem(list.substr(begin, end - begin))) {
        elements.push_back(*element);
      }
    }
    begin = end + 1;
  }

  matrix_type array(static_cast<int>(elements.size()), 1);
  for (std::size_t row = 0; row < elements.size(); ++row) {
    array.At(static_cast<int>(row), 0) = elements[row];
  }
  value = Value(array);
  // Moves past both braces: "{1, -2; +3}" has 9 characters inside, so the position grows by 11.
  position += static_cast<int>(list.size()) + 2;
  return true;
}

IValueReader* VectorValReader::Clone(TokenReader* parent) const {
  IValueReader* reader = new VectorValReader(*this);
  reader->SetParent(parent);
  return reader;
}

MUP_NAMESPACE_END

/*
 * Reads a double-quoted literal that starts at position into a text value and moves position past
 * the closing quote. Returns false and leaves position unchanged when no quote starts there.
 */
#include "conditions/string_literal_reader.hpp"

#include <muparserx/mpError.h>

MUP_NAMESPACE_START

bool StrLiteralReader::IsValue(const char_type* expression, int& position, Value& value) {
  if (expression[position] != '"') return false;
  string_type text;
  int i = position + 1;
  for (;;) {
    const char_type c = expression[i];
    if (c == '\0') throw ParserError(ErrorContext(ecUNTERMINATED_STRING, position));
    // Because \" always escapes, a text that ends in a backslash, such as "C:\", runs on to the
    // end and is refused as unterminated.
    if (c == '\\' && expression[i + 1] == '"') {
      text += '"';
      i += 2;
    } else if (c == '"') {
      break;
    } else {
      text += c;
      ++i;
    }
  }
  value = Value(text);
  position = i + 1;
  return true;
}

IValueReader* StrLiteralReader::Clone(TokenReader* parent) const {
  IValueReader* reader = new StrLiteralReader(*this);
  reader->SetParent(parent);
  return reader;
}

MUP_NAMESPACE_END

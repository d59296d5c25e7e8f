#pragma once
#include <muparserx/mpIValReader.h>

MUP_NAMESPACE_START

// String literals of the condition language: "..." in which only \" is an
// escape (a double quote in the text); every other backslash is itself, so
// that "C:\temp" and "n.*\.txt" read as written. The engine's own reader
// would turn \t into a tab and refuse \d.
class StrLiteralReader : public IValueReader {
 public:
  bool IsValue(const char_type* expression, int& position, Value& value) override;
  IValueReader* Clone(TokenReader* parent) const override;
};

MUP_NAMESPACE_END

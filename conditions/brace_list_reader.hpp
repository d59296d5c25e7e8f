#pragma once
#include <muparserx/mpIValReader.h>

MUP_NAMESPACE_START

// Lists in braces, as after "isoneof": {"a*", "b"} or {1, -2; +3}. The first
// "}" ends the list (quotes or not); items are cut at every "," and ";". A
// quoted item gives the text between its first and its last double quote
// (quotes removed); any other item, blanks removed, must be a whole integer,
// else it is left out. The value is a one-column array, also with one item
// or none. A "{" without a later "}" is no list.
class VectorValReader : public IValueReader {
 public:
  bool IsValue(const char_type* expression, int& position, Value& value) override;
  IValueReader* Clone(TokenReader* parent) const override;
};

MUP_NAMESPACE_END

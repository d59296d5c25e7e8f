/*
 * Compares ETags and spots weak ones after dropping every double quote, so "\"AB12\"" and "ab12"
 * count as the same.
 */
#include "foundation/etag_identity.hpp"

#include <string>

#include "foundation/text_helpers.hpp"

namespace {

std::string WithoutQuotes(std::string_view etag) {
  std::string text(etag);
  std::erase(text, '"');
  return text;
}

}  // namespace

bool SameETag(std::string_view a, std::string_view b) {
  return EqualsIgnoringAsciiCase(WithoutQuotes(a), WithoutQuotes(b));
}

bool IsWeakETag(std::string_view etag) {
  // "W/\"x\"" becomes "W/x" before the check; "w/" matches too.
  return StartsWithIgnoringAsciiCase(WithoutQuotes(etag), "W/");
}

#include "s3client/listing_scope.hpp"

#include "foundation/url_encoding.hpp"

ListingScope ListingScope::Sent(std::string prefix, std::string_view delimiter_in_query) {
  return ListingScope{std::move(prefix), PercentDecode(std::string(delimiter_in_query))};
}

ScopePlace KeyPlace(const ListingScope& scope, std::string_view key) {
  if (!key.starts_with(scope.prefix)) return ScopePlace::kOutsidePrefix;
  if (scope.delimiter.empty()) return ScopePlace::kInside;
  return key.find(scope.delimiter, scope.prefix.size()) == std::string_view::npos
             ? ScopePlace::kInside
             : ScopePlace::kHoldsDelimiter;
}

ScopePlace FolderPlace(const ListingScope& scope, std::string_view folder) {
  if (!folder.starts_with(scope.prefix)) return ScopePlace::kOutsidePrefix;
  if (scope.delimiter.empty()) return ScopePlace::kFolderWithoutLevels;
  // The name after the prefix may be empty ("a//" below "a/"): a key of
  // that folder is a key like any other.
  const size_t first = folder.find(scope.delimiter, scope.prefix.size());
  return first != std::string_view::npos && first + scope.delimiter.size() == folder.size()
             ? ScopePlace::kInside
             : ScopePlace::kNotOneLevel;
}

#pragma once
#include <string>
#include <string_view>

// What a listing request asks for: the keys that start with its prefix and,
// when it sends a delimiter, hold none after the prefix; and, with a
// delimiter, the folders one level down (the prefix, a name without the
// delimiter, the delimiter). A page is the answer to that question only;
// anything else on it would be acted on although nobody named it.
struct ListingScope {
  std::string prefix;     // the key prefix as sent, before URL encoding
  std::string delimiter;  // the delimiter's own text; empty: every level

  // The scope of a request that sends the delimiter as it stands in the
  // query ("%2F" for "/").
  static ListingScope Sent(std::string prefix, std::string_view delimiter_in_query);
};

// Where a listed key or folder stands against the scope.
enum class ScopePlace {
  kInside,
  kOutsidePrefix,        // it does not start with the prefix
  kHoldsDelimiter,       // a key holding the delimiter after the prefix
  kNotOneLevel,          // a folder not ending at its first delimiter
  kFolderWithoutLevels,  // a folder in a listing without a delimiter
};

ScopePlace KeyPlace(const ListingScope& scope, std::string_view key);
ScopePlace FolderPlace(const ListingScope& scope, std::string_view folder);

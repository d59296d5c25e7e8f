#pragma once
#include <string>
#include <string_view>

#include "s3client/xml_tree.hpp"

// The entries of each kind of listing page: the element that holds one, the
// field that names it (never missing or empty: a request for an empty key
// addresses the bucket itself) and the one that tells it from another of
// the same name. Folders (CommonPrefixes) are named by their Prefix
// elements on every kind of page.
struct ListingEntryKind {
  std::string_view root;
  std::string_view element;
  const char* name_field;
  const char* id_field;
  bool id_required;
};

// The kind of an element of a page whose document element S3 names `root`,
// or null when the element holds no entry.
const ListingEntryKind* ListingEntryKindOf(std::string_view root, std::string_view element);

// A direct child of an element (the field checks let each of these appear
// once at most), or null.
const XmlTree* ListingField(const XmlTree& element, std::string_view name);

// The text quoted for a message: "'k'", the text shown as a terminal shows it.
std::string QuotedListingText(const std::string& text);

// The words for a listed entry: "the key 'k'", "version 'v' of 'k'",
// "upload 'u' of 'k'" (a version or upload named without its id reads as
// the key).
std::string ListedEntryWords(const ListingEntryKind& kind, const std::string& key,
                             const std::string& id);

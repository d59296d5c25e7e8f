/*
 * Matches a listing page's document element and entry element against a fixed table by linear
 * search, and builds the quoted words that page-order messages use for an entry.
 */
#include "s3client/listing_entry_kinds.hpp"

#include "foundation/display_text.hpp"

namespace {

// Each row gives the page root, the entry element, its naming field, its id field (null when none)
// and whether the id must be present; only Upload entries require theirs.
constexpr ListingEntryKind kEntryKinds[] = {
    {"ListBucketResult", "Contents", "Key", nullptr, false},
    {"ListVersionsResult", "Version", "Key", "VersionId", false},
    {"ListVersionsResult", "DeleteMarker", "Key", "VersionId", false},
    {"ListMultipartUploadsResult", "Upload", "Key", "UploadId", true},
    {"ListPartsResult", "Part", "PartNumber", nullptr, false},
};

}  // namespace

const ListingEntryKind* ListingEntryKindOf(std::string_view root, std::string_view element) {
  for (const ListingEntryKind& kind : kEntryKinds) {
    if (kind.root == root && kind.element == element) return &kind;
  }
  return nullptr;
}

const XmlTree* ListingField(const XmlTree& element, std::string_view name) {
  for (const auto& [child_name, child] : element) {
    if (child_name == name) return &child;
  }
  return nullptr;
}

std::string QuotedListingText(const std::string& text) {
  return "'" + DisplayText(text) + "'";
}

std::string ListedEntryWords(const ListingEntryKind& kind, const std::string& key,
                             const std::string& id) {
  if (id.empty()) return "the key " + QuotedListingText(key);
  // Only Upload entries read as uploads; versions and delete markers both read as versions.
  const char* id_kind = kind.element == "Upload" ? "upload " : "version ";
  return id_kind + QuotedListingText(id) + " of " + QuotedListingText(key);
}

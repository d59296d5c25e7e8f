/*
 * Decides, by element name, what a reply field must satisfy, and checks each field as its element
 * closes. RuleOfField looks a name up in three tables: single-valued, boolean and number.
 * CheckClosedField then applies that rule with a per-element bit set to refuse a second
 * occurrence, a boolean that XmlBoolean cannot read, or a number that IsXmlInteger refuses. It
 * returns the reason, or an empty string when the field passes.
 */
#include "s3client/reply_field_checks.hpp"

#include <array>

#include "foundation/display_text.hpp"
#include "s3client/xml_tree.hpp"

namespace {

constexpr std::array<std::string_view, 2> kBooleans = {"IsTruncated", "IsLatest"};

constexpr std::array<std::string_view, 8> kNumbers = {
    "Size",    "PartNumber", "PartNumberMarker", "NextPartNumberMarker",
    "MaxKeys", "MaxUploads", "MaxParts",         "KeyCount"};

// A name's index here is its bit in FieldsSeen; the static_assert keeps the count within the bits
// of that type.
constexpr std::array<std::string_view, 31> kSingleValued = {"IsTruncated",
                                                            "IsLatest",
                                                            "NextMarker",
                                                            "NextKeyMarker",
                                                            "NextVersionIdMarker",
                                                            "NextUploadIdMarker",
                                                            "NextPartNumberMarker",
                                                            "NextContinuationToken",
                                                            "Key",
                                                            "VersionId",
                                                            "LastModified",
                                                            "ETag",
                                                            "Size",
                                                            "StorageClass",
                                                            "Owner",
                                                            "ID",
                                                            "DisplayName",
                                                            "PartNumber",
                                                            "UploadId",
                                                            "Initiated",
                                                            "Name",
                                                            "CreationDate",
                                                            "Buckets",
                                                            "AccessControlList",
                                                            "Grantee",
                                                            "URI",
                                                            "EmailAddress",
                                                            "Permission",
                                                            "Code",
                                                            "Message",
                                                            "Resource"};
static_assert(kSingleValued.size() <= sizeof(FieldsSeen) * 8);

template <std::size_t N>
bool IsOneOf(const std::array<std::string_view, N>& names, std::string_view name) {
  for (const std::string_view known : names) {
    if (known == name) return true;
  }
  return false;
}

// Empty text shows as the word empty and any other text as quoted display text, as in 'yes'.
std::string Value(const std::string& text) {
  return text.empty() ? "empty" : "'" + DisplayText(text) + "'";
}

}  // namespace

FieldRule RuleOfField(std::string_view name) {
  FieldRule rule;
  // A field may carry several rules: IsTruncated is both single-valued and boolean, and Size is
  // both single-valued and a number.
  for (std::size_t i = 0; i < kSingleValued.size(); ++i) {
    if (kSingleValued[i] == name) rule.single = static_cast<int>(i);
  }
  rule.boolean = IsOneOf(kBooleans, name);
  rule.number = IsOneOf(kNumbers, name);
  return rule;
}

std::string CheckClosedField(const FieldRule& rule, std::string_view name, const std::string& text,
                             FieldsSeen& seen, std::string_view parent, bool parent_is_root) {
  if (rule.single >= 0) {
    // Key sits at index 8 and gets bit 1 << 8, so a second Key in the same element finds that bit
    // already set.
    const FieldsSeen bit = FieldsSeen{1} << rule.single;
    if ((seen & bit) != 0) {
      // The message says "its" for the document element, of which there is one, and "one" for an
      // element that may repeat.
      const std::string where = parent_is_root ? "its " + std::string(parent) + " element"
                                               : "one " + std::string(parent) + " element";
      return "it holds more than one " + std::string(name) + " in " + where + ".";
    }
    seen |= bit;
  }
  // The checks run in this order, so a repeated field is reported before the form of its value.
  if (rule.boolean && !XmlBoolean(text).has_value()) {
    return "its " + std::string(name) + " is " + Value(text) + ", which is neither true nor false.";
  }
  if (rule.number && !IsXmlInteger(text)) {
    return "its " + std::string(name) + " is " + Value(text) + ", which is not a decimal number.";
  }
  return std::string();
}

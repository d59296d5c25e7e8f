#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The fields of a reply document the program reads one value of must hold
// exactly one, in a form that reads one way: a field that names one thing (a
// key, a marker, a size, an ETag, IsTruncated itself...) appears at most once
// in its element, a boolean field (IsTruncated, IsLatest) is an XML Schema
// boolean ("true", "false", "1" or "0", blanks around allowed) and a number
// the program reads (Size, PartNumber, MaxKeys...) is a decimal whole number.
// A reader would otherwise pick one reading of a reply that has several: an
// unknown boolean taken as false ends a listing early, of two keys the first
// would be acted on, and "0x10" would be read as a size of 0.
// The rules are applied as the document is read (see ReadXmlDocument), to
// each field as its element closes.

// What is asked of a field, by its element's name.
struct FieldRule {
  int single = -1;       // its place among the fields that hold one value, or -1
  bool boolean = false;  // an XML Schema boolean
  bool number = false;   // a decimal whole number
};

FieldRule RuleOfField(std::string_view name);

// The single-valued fields an element held so far, one bit each.
using FieldsSeen = uint64_t;

// Checks a field as its element closes, inside the element `parent` (the
// document element when `parent_is_root`), which held the fields `seen`
// before; `seen` is updated. "" when the field reads one way; otherwise why
// the document is refused, the end of a sentence that begins "The reply could
// not be read: ".
std::string CheckClosedField(const FieldRule& rule, std::string_view name, const std::string& text,
                             FieldsSeen& seen, std::string_view parent, bool parent_is_root);

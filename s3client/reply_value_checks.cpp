#include "s3client/reply_value_checks.hpp"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "foundation/display_text.hpp"
#include "s3client/document_root_names.hpp"
#include "s3client/listed_once.hpp"
#include "s3client/listing_entry_kinds.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_limits.hpp"

namespace {

constexpr const char* kRefused = "The reply could not be read: ";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Why the text cannot be acted on: a request carries a key up to its first
// NUL, so it would name another object than the one listed.
std::string NulRefusal(const std::string& text, const char* what) {
  if (text.find('\0') == std::string::npos) return std::string();
  return std::string("it lists ") + what + " holding a NUL character: '" + DisplayText(text) + "'.";
}

// Why a field that names an entry cannot: missing or empty.
std::string NamingRefusal(const XmlTree* field, const std::string& element, const char* name) {
  const std::string holds = "it holds " + WithArticle(element) + " element ";
  if (field == nullptr) return holds + "without " + WithArticle(name) + ".";
  if (field->data().empty()) return holds + "with an empty " + name + ".";
  return std::string();
}

std::string ImpossibleSize(const std::string& what, const std::string& size_text) {
  return "it gives " + what + " a size of " + DisplayText(size_text) +
         " bytes, which no object can have (at most " + std::to_string(kMaxObjectBytes >> 40) +
         " TiB).";
}

// Why any entry (an object, version, upload or part) is refused, or "".
std::string CheckValues(const XmlTree& entry) {
  const std::string key = XmlText(entry, "Key");
  std::string why = NulRefusal(key, "a key");
  if (!why.empty()) return why;
  const XmlTree* size = XmlChild(entry, "Size");
  if (size == nullptr) return std::string();
  const int64_t bytes = XmlInt64(size->data());
  if (bytes >= 0 && static_cast<uint64_t>(bytes) <= kMaxObjectBytes) return std::string();
  const std::string part = XmlText(entry, "PartNumber");
  return ImpossibleSize(part.empty() ? QuotedListingText(key) : "part " + part,
                        Trimmed(size->data()));
}

// " after the prefix 'p'", or "" for the empty prefix.
std::string AfterPrefix(const ListingScope& asked) {
  return asked.prefix.empty() ? std::string()
                              : " after the prefix " + QuotedListingText(asked.prefix);
}

// Why an entry named `words` is not one the listing asked for, or "".
std::string ScopeRefusal(ScopePlace place, const std::string& words, const ListingScope& asked) {
  const std::string lists = "it lists " + words;
  const std::string delimiter = QuotedListingText(asked.delimiter);
  switch (place) {
    case ScopePlace::kInside:
      return std::string();
    case ScopePlace::kOutsidePrefix:
      return lists + " outside the prefix " + QuotedListingText(asked.prefix) +
             " that was asked for.";
    case ScopePlace::kHoldsDelimiter:
      return lists + ", which holds the delimiter " + delimiter + AfterPrefix(asked) +
             " that was asked for.";
    case ScopePlace::kNotOneLevel:
      return lists + ", which does not end at the first delimiter " + delimiter +
             AfterPrefix(asked) + " that was asked for.";
    case ScopePlace::kFolderWithoutLevels:
      return lists + " although no delimiter was asked for.";
  }
  return std::string();
}

// Why an entry of the page's own kind is refused, or "": it is named, asked
// for, and noted to be found again.
std::string CheckNamed(const XmlTree& entry, const std::string& element,
                       const ListingEntryKind& kind, const ListingScope& asked,
                       ListedOnce& listed) {
  const XmlTree* name = ListingField(entry, kind.name_field);
  std::string why = NamingRefusal(name, element, kind.name_field);
  if (!why.empty()) return why;
  const XmlTree* id = kind.id_field != nullptr ? ListingField(entry, kind.id_field) : nullptr;
  if (kind.id_required) {
    why = NamingRefusal(id, element, kind.id_field);
    if (!why.empty()) return why;
  }
  if (kind.element == "Part") {
    listed.AddPart(XmlInt64(name->data()));
    return std::string();
  }
  const std::string& key = name->data();
  why =
      ScopeRefusal(KeyPlace(asked, key),
                   ListedEntryWords(kind, key, id != nullptr ? id->data() : std::string()), asked);
  if (!why.empty()) return why;
  listed.AddKey(key, id != nullptr ? std::string_view(id->data()) : std::string_view());
  return std::string();
}

// Why a CommonPrefixes element is refused, or "": each names a folder (a
// folder without a name would be the bucket: cd and ls into it reach it)
// one level below the prefix asked for.
std::string CheckFolders(const XmlTree& group, const ListingScope& asked, ListedOnce& listed) {
  bool named = false;
  for (const auto& [name, prefix] : group) {
    if (name != "Prefix") continue;
    const std::string& folder = prefix.data();
    std::string why = NamingRefusal(&prefix, "CommonPrefixes", "Prefix");
    if (why.empty()) why = NulRefusal(folder, "a folder");
    if (why.empty()) {
      why = ScopeRefusal(FolderPlace(asked, folder), "the folder " + QuotedListingText(folder),
                         asked);
    }
    if (!why.empty()) return why;
    listed.AddFolder(folder);
    named = true;
  }
  return named ? std::string() : NamingRefusal(nullptr, "CommonPrefixes", "Prefix");
}

// Why a page that gives its keys encoded is refused, or "": the program
// never asks for an encoding, so such a page is no answer to its request,
// and a key read from it names another object ("a+b.txt" for "a b.txt" in
// the URL encoding). A parts page lists parts, and gives one key: its
// upload's.
std::string EncodingRefusal(const XmlTree& root, const std::string& root_name) {
  for (const auto& [name, field] : root) {
    if (name != "EncodingType") continue;
    const std::string encoding = Trimmed(field.data());
    if (encoding.empty()) continue;
    const std::string what =
        root_name == "ListPartsResult" ? "the parts of an upload whose key it gives" : "its keys";
    return "it lists " + what + " encoded as " + QuotedListingText(encoding) +
           " (EncodingType), which was not asked for.";
  }
  return std::string();
}

std::string CheckPage(const XmlTree& root, const std::string& root_name,
                      const ListingScope& asked) {
  if (std::string why = EncodingRefusal(root, root_name); !why.empty()) return why;
  for (const char* marker :
       {"NextMarker", "NextKeyMarker", "NextVersionIdMarker", "NextUploadIdMarker"}) {
    std::string why = NulRefusal(XmlText(root, marker), "a marker");
    if (!why.empty()) return why;
  }
  ListedOnce listed;
  for (const auto& [name, child] : root) {
    std::string why;
    if (name == "CommonPrefixes") {
      why = CheckFolders(child, asked, listed);
    } else if (const ListingEntryKind* kind = ListingEntryKindOf(root_name, name)) {
      why = CheckNamed(child, name, *kind, asked, listed);
    }
    if (why.empty() && name != "CommonPrefixes" && !child.empty()) why = CheckValues(child);
    if (!why.empty()) return why;
  }
  return listed.Repeated(root_name == "ListMultipartUploadsResult" ? "upload" : "version");
}

}  // namespace

void SetImpossibleSizeError(AWS_RESULT_DATA& result, const std::string& what,
                            const std::string& size_text) {
  result.SetUnreadableReply(kRefused + ImpossibleSize(what, size_text));
}

bool CheckListingPage(const XmlTree& page, const ListingScope& asked, AWS_RESULT_DATA& result) {
  std::string root_name;
  const XmlTree* root = XmlDocumentElement(page, &root_name);
  if (root == nullptr) return true;
  const std::string why = CheckPage(*root, S3DocumentName(root_name), asked);
  if (why.empty()) return true;
  result.SetUnreadableReply(kRefused + why);
  return false;
}

bool ReadObjectSize(const std::string& text, uint64_t& size) {
  const std::string digits = Trimmed(text);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
  if (errno == ERANGE || value > kMaxObjectBytes) return false;
  size = value;
  return true;
}

#include "s3client/reply_value_checks.hpp"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "foundation/display_text.hpp"
#include "s3client/document_root_names.hpp"
#include "s3client/listed_once.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_limits.hpp"

namespace {

constexpr const char* kRefused = "The reply could not be read: ";

// The entries of each kind of listing page: the field that names one (never
// missing or empty: a request for an empty key addresses the bucket itself)
// and the one that tells it from another of the same name.
struct EntryKind {
  std::string_view root;
  std::string_view element;
  const char* name_field;
  const char* id_field;
  bool id_required;
};

constexpr EntryKind kEntryKinds[] = {
    {"ListBucketResult", "Contents", "Key", nullptr, false},
    {"ListVersionsResult", "Version", "Key", "VersionId", false},
    {"ListVersionsResult", "DeleteMarker", "Key", "VersionId", false},
    {"ListMultipartUploadsResult", "Upload", "Key", "UploadId", true},
    {"ListPartsResult", "Part", "PartNumber", nullptr, false},
};

const EntryKind* KindOf(std::string_view root, std::string_view element) {
  for (const EntryKind& kind : kEntryKinds) {
    if (kind.root == root && kind.element == element) return &kind;
  }
  return nullptr;
}

// A direct child (the field checks let each of these appear once at most).
const XmlTree* Field(const XmlTree& element, std::string_view name) {
  for (const auto& [child_name, child] : element) {
    if (child_name == name) return &child;
  }
  return nullptr;
}

std::string Quoted(const std::string& text) {
  return "'" + DisplayText(text) + "'";
}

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
  return ImpossibleSize(part.empty() ? Quoted(key) : "part " + part, Trimmed(size->data()));
}

// The words for a listed entry: "the key 'k'", "version 'v' of 'k'",
// "upload 'u' of 'k'".
std::string EntryWords(const EntryKind& kind, const std::string& key, const XmlTree* id) {
  if (id == nullptr || id->data().empty()) return "the key " + Quoted(key);
  const char* id_kind = kind.element == "Upload" ? "upload " : "version ";
  return id_kind + Quoted(id->data()) + " of " + Quoted(key);
}

// " after the prefix 'p'", or "" for the empty prefix.
std::string AfterPrefix(const ListingScope& asked) {
  return asked.prefix.empty() ? std::string() : " after the prefix " + Quoted(asked.prefix);
}

// Why an entry named `words` is not one the listing asked for, or "".
std::string ScopeRefusal(ScopePlace place, const std::string& words, const ListingScope& asked) {
  const std::string lists = "it lists " + words;
  const std::string delimiter = Quoted(asked.delimiter);
  switch (place) {
    case ScopePlace::kInside:
      return std::string();
    case ScopePlace::kOutsidePrefix:
      return lists + " outside the prefix " + Quoted(asked.prefix) + " that was asked for.";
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
std::string CheckNamed(const XmlTree& entry, const std::string& element, const EntryKind& kind,
                       const ListingScope& asked, ListedOnce& listed) {
  const XmlTree* name = Field(entry, kind.name_field);
  std::string why = NamingRefusal(name, element, kind.name_field);
  if (!why.empty()) return why;
  const XmlTree* id = kind.id_field != nullptr ? Field(entry, kind.id_field) : nullptr;
  if (kind.id_required) {
    why = NamingRefusal(id, element, kind.id_field);
    if (!why.empty()) return why;
  }
  if (kind.element == "Part") {
    listed.AddPart(XmlInt64(name->data()));
    return std::string();
  }
  const std::string& key = name->data();
  why = ScopeRefusal(KeyPlace(asked, key), EntryWords(kind, key, id), asked);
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
      why = ScopeRefusal(FolderPlace(asked, folder), "the folder " + Quoted(folder), asked);
    }
    if (!why.empty()) return why;
    listed.AddFolder(folder);
    named = true;
  }
  return named ? std::string() : NamingRefusal(nullptr, "CommonPrefixes", "Prefix");
}

// The element of each kind of page that says where the next page starts.
const char* NextMarkerName(std::string_view root) {
  if (root == "ListBucketResult") return "NextMarker";
  if (root == "ListPartsResult") return "NextPartNumberMarker";
  return "NextKeyMarker";
}

// The words for an entry of the page that comes after `marker`, or "".
// Keys and folders come in the order of their bytes (UTF-8, as S3 orders
// them); versions and uploads by key alone, as the service orders the ids
// of one key; parts by number.
std::string AfterMarker(const std::string& element, const XmlTree& entry, const EntryKind* kind,
                        const std::string& marker) {
  if (element == "CommonPrefixes") {
    for (const auto& [name, prefix] : entry) {
      if (name == "Prefix" && prefix.data() > marker) return "the folder " + Quoted(prefix.data());
    }
    return std::string();
  }
  if (kind == nullptr) return std::string();
  const std::string name = XmlText(entry, kind->name_field);
  if (kind->element == "Part") {
    const int64_t number = XmlInt64(name);
    return number > XmlInt64(marker) ? "part " + std::to_string(number) : std::string();
  }
  if (name <= marker) return std::string();
  return EntryWords(*kind, name,
                    kind->id_field != nullptr ? Field(entry, kind->id_field) : nullptr);
}

// Why a truncated page's next marker is refused, or "": the next page
// starts after it, so an entry of this page that comes after it would be
// listed, and acted on, again. A page without a marker goes on after its
// greatest name.
std::string MarkerRefusal(const XmlTree& root, const std::string& root_name) {
  if (!XmlBoolean(XmlText(root, "IsTruncated")).value_or(false)) return std::string();
  const char* marker_name = NextMarkerName(root_name);
  const std::string marker = XmlText(root, marker_name);
  if (marker.empty()) return std::string();
  for (const auto& [name, child] : root) {
    const std::string words = AfterMarker(name, child, KindOf(root_name, name), marker);
    if (words.empty()) continue;
    return "it lists " + words + ", which comes after its " + marker_name + " " + Quoted(marker) +
           ": the next page would list it again.";
  }
  return std::string();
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
    return "it lists " + what + " encoded as " + Quoted(encoding) +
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
    } else if (const EntryKind* kind = KindOf(root_name, name)) {
      why = CheckNamed(child, name, *kind, asked, listed);
    }
    if (why.empty() && name != "CommonPrefixes" && !child.empty()) why = CheckValues(child);
    if (!why.empty()) return why;
  }
  const std::string why =
      listed.Repeated(root_name == "ListMultipartUploadsResult" ? "upload" : "version");
  return why.empty() ? MarkerRefusal(root, root_name) : why;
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

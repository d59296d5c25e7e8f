#include "commands/common/flag_lists.hpp"

#include <algorithm>
#include <cstring>

#include <boost/algorithm/string/predicate.hpp>

#include "commands/common/multi_object_status.hpp"
#include "foundation/display_text.hpp"
#include "foundation/text_lists.hpp"
#include "s3client/request_header_check.hpp"

std::vector<std::string> SplitFlagList(const std::string& value) {
  std::vector<std::string> pieces;
  SplitString(value, pieces, "|", true);
  std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
  return pieces;
}

namespace {

// The user metadata the name may have been meant as: x-amz-meta- and the
// name without the x-amz- or x-amz-meta prefix it already has.
std::string UserMetadataName(const std::string& name) {
  std::string bare = name;
  for (const char* prefix : {"x-amz-meta", "x-amz-"}) {
    if (boost::algorithm::istarts_with(bare, prefix)) {
      bare.erase(0, std::strlen(prefix));
      break;
    }
  }
  const std::size_t start = bare.find_first_not_of('-');
  bare = start == std::string::npos ? std::string() : bare.substr(start);
  if (bare.empty()) return "x-amz-meta- and a name, such as x-amz-meta-color";
  return "x-amz-meta-" + bare;
}

// Why the service would not keep what the entry names, or nothing.
std::optional<std::string> NotStoredReason(const std::string& name, MetaCommand command) {
  switch (StoredHeaderVerdict(name, command)) {
    case HeaderVerdict::kKept:
      return std::nullopt;
    case HeaderVerdict::kAclUndone:
      return "the change keeps the object's own ACL (setacl changes ACLs)";
    case HeaderVerdict::kTagsCopied:
      return "a copy keeps the tags of its source (put sets tags)";
    case HeaderVerdict::kMetadataCopied:
      return "a copy with -keep or -keep:meta keeps its source's metadata (a copy without them "
             "sets it)";
    case HeaderVerdict::kNotStored:
      break;
  }
  // A request header of copies, not a misspelt metadata name: suggesting
  // "x-amz-meta-data-directive" would lead nowhere.
  if (boost::algorithm::iequals(name, "x-amz-metadata-directive")) {
    return "the program sets x-amz-metadata-directive itself on the copies it makes (copy "
           "-keep:meta keeps the source's metadata)";
  }
  return "the service keeps no header " + name + " with an object (user metadata is named " +
         UserMetadataName(name) + ")";
}

}  // namespace

std::optional<std::string> FirstUnsendableMetadataEntry(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const std::string name = MetadataEntryName(entry);
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsHeaderNameChar)) return entry;
  }
  return std::nullopt;
}

bool MetadataNamesAccepted(const std::vector<std::string>& entries, const std::string& consequence,
                           MetaCommand command) {
  if (const std::optional<std::string> bad = FirstUnsendableMetadataEntry(entries)) {
    PrintFlagRefusal("-meta entry \"" + DisplayText(*bad) + "\" has no valid header name; " +
                     consequence + ".");
    return false;
  }
  // A CR or LF would end the header line and start another one; no other
  // control character but tab goes out either.
  for (const std::string& entry : entries) {
    const std::string value = MetadataEntryValue(entry);
    const std::size_t bad = FirstUnsendableValueByte(value);
    if (bad == std::string::npos) continue;
    PrintFlagRefusal("-meta entry \"" + DisplayText(entry) + "\" holds " +
                     HeaderByteName(value[bad]) + " in its value; " + consequence + ".");
    return false;
  }
  for (const std::string& entry : entries) {
    if (const std::optional<std::string> reason =
            NotStoredReason(MetadataEntryName(entry), command)) {
      PrintFlagRefusal("-meta entry \"" + entry + "\": " + *reason + "; " + consequence + ".");
      return false;
    }
  }
  return true;
}

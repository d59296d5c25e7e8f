/*
 * Builds the warnings and refusals for headers that both flags and -meta entries can set.
 * FlagHeadersGiven turns a command's flag values into headers in the order the request sets them.
 * HeadersAsMerged replays those headers, then the -meta entries, through a merge that ignores
 * letter case, so ReplacedHeadersWarning can name every header given more than once.
 * CannedAclApartFromGrants refuses a canned ACL beside grant entries before any request is made,
 * and KeptAclWarning names each typed ACL setting of a copy that keeps its source's ACL. The Print
 * helpers print a warning only when it is non-empty.
 */
#include "commands/common/typed_headers.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include "commands/common/flag_lists.hpp"
#include "commands/common/multi_object_status.hpp"
#include "foundation/display_text.hpp"
#include "shell/handler_toolkit.hpp"

namespace {

using boost::algorithm::iequals;
using boost::algorithm::istarts_with;

std::string EntryLabel(const std::string& entry) {
  return "-meta entry \"" + entry + "\"";
}

std::string CannedAclLabel(const std::string& canned_acl) {
  return "-cacl:" + canned_acl;
}

// Exact name match, case ignored: "X-AMZ-ACL" counts, "x-amz-acl-extra" does not.
bool IsCannedAclName(const std::string& name) {
  return iequals(name, "x-amz-acl");
}

// A prefix match, so any grant header counts, whatever permission it names.
bool IsGrantName(const std::string& name) {
  return istarts_with(name, "x-amz-grant-");
}

// One header of the request and every way it was given, in order. The
// header keeps the letter case it was first given in and takes the value
// given last, as the request's merge does.
struct GivenHeader {
  // The name's letter case as first given; a later spelling of the same name does not change it.
  std::string name;
  std::string value;
  // Labels of each flag or entry that gave this header, oldest first.
  std::vector<std::string> ways;
};

// Flags are replayed before entries, as the request merges them. For example, -cacl:private and
// then the entry "X-Amz-Acl:public-read" give one header named "x-amz-acl", valued "public-read",
// with both labels in ways.
std::vector<GivenHeader> HeadersAsMerged(const std::vector<FlagHeader>& flag_headers,
                                         const std::vector<std::string>& entries) {
  std::vector<GivenHeader> headers;
  // Looks through the headers merged so far; on a match only the value and ways change, otherwise
  // a new header is added at the end.
  const auto give = [&](const std::string& name, const std::string& value, const std::string& way) {
    for (GivenHeader& header : headers) {
      if (!iequals(header.name, name)) continue;
      header.value = value;
      header.ways.push_back(way);
      return;
    }
    headers.push_back({name, value, {way}});
  };
  for (const FlagHeader& flag : flag_headers) give(flag.name, flag.value, flag.label);
  for (const std::string& entry : entries) {
    give(MetadataEntryName(entry), MetadataEntryValue(entry), EntryLabel(entry));
  }
  return headers;
}

std::string JoinedWays(const std::vector<std::string>& ways) {
  std::string joined;
  // Labels joined in order, such as "a, then b, then c".
  for (const std::string& way : ways) joined += (joined.empty() ? "" : ", then ") + way;
  return joined;
}

// "a", "a and b", "a, b and c".
std::string JoinedWithAnd(const std::vector<std::string>& items) {
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // With three items: i=1 adds ", " and i=2 adds " and ", giving "a, b and c"; a single item
    // gets no separator.
    if (i > 0) joined += i + 1 == items.size() ? " and " : ", ";
    joined += items[i];
  }
  return joined;
}

}  // namespace

// Only flags with a non-empty value become headers. The mime header's label is built here as
// "-mime:VALUE", while the encryption and storage-class labels come from the flags as the command
// recorded them.
std::vector<FlagHeader> FlagHeadersGiven(const SettingFlags& flags) {
  std::vector<FlagHeader> headers;
  if (!flags.mime.empty()) headers.push_back({"Content-Type", flags.mime, "-mime:" + flags.mime});
  if (!flags.canned_acl.empty()) {
    headers.push_back({"x-amz-acl", flags.canned_acl, CannedAclLabel(flags.canned_acl)});
  }
  if (!flags.encryption.empty()) {
    headers.push_back({"x-amz-server-side-encryption", flags.encryption, flags.encryption_flag});
  }
  if (!flags.storage_class.empty()) {
    headers.push_back({"x-amz-storage-class", flags.storage_class, flags.storage_class_flag});
  }
  return headers;
}

bool CannedAclApartFromGrants(const std::string& canned_acl,
                              const std::vector<std::string>& entries,
                              const std::string& consequence) {
  // A typed -cacl takes precedence over any x-amz-acl entry as the canned side of the message.
  std::string canned = canned_acl.empty() ? "" : CannedAclLabel(canned_acl);
  std::string grant;
  for (const std::string& entry : entries) {
    const std::string name = MetadataEntryName(entry);
    // Only the first x-amz-acl entry and the first grant entry are named, however many there are.
    if (canned.empty() && IsCannedAclName(name)) canned = EntryLabel(entry);
    if (grant.empty() && IsGrantName(name)) grant = EntryLabel(entry);
  }
  // Accepted when either side is missing; only the pair is refused.
  if (canned.empty() || grant.empty()) return true;
  PrintFlagRefusal(canned + " and " + grant +
                   ": the service refuses a canned ACL beside grant headers; " + consequence + ".");
  return false;
}

std::string ReplacedHeadersWarning(const std::vector<FlagHeader>& flag_headers,
                                   const std::vector<std::string>& entries) {
  std::string replaced;
  for (const GivenHeader& header : HeadersAsMerged(flag_headers, entries)) {
    // A header given once was not replaced and is not mentioned.
    if (header.ways.size() < 2) continue;
    replaced += (replaced.empty() ? "" : "; ") + JoinedWays(header.ways) + " (sent as " +
                header.name + ":" + header.value + ")";
  }
  // An empty result means no warning, and PrintWarningLine prints nothing for it.
  if (replaced.empty()) return replaced;
  return "WARNING - A header given more than once is sent once, with the value given last: " +
         replaced + ".";
}

std::string KeptAclWarning(const std::string& keep_flag, const std::string& canned_acl,
                           const std::vector<std::string>& entries) {
  std::vector<std::string> typed;
  // The -cacl label comes first, then each ACL or grant entry in the order typed.
  if (!canned_acl.empty()) typed.push_back(CannedAclLabel(canned_acl));
  for (const std::string& entry : entries) {
    const std::string name = MetadataEntryName(entry);
    if (IsCannedAclName(name) || IsGrantName(name)) typed.push_back(EntryLabel(entry));
  }
  if (typed.empty()) return {};
  return "WARNING - The copy is made with the source's ACL (" + keep_flag +
         ") in place of the ACL that " + JoinedWithAnd(typed) + " would give it.";
}

void PrintWarningLine(const std::string& warning) {
  // Nothing is printed for an empty warning, so callers can pass any result unchecked.
  if (!warning.empty()) PrintText(DisplayText(warning) + "\n");
}

void PrintReplacedHeadersWarning(const std::vector<FlagHeader>& flag_headers,
                                 const std::vector<std::string>& entries) {
  PrintWarningLine(ReplacedHeadersWarning(flag_headers, entries));
}

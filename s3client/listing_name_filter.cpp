#include <boost/regex.hpp>
#include <optional>

#include "foundation/size_sums.hpp"
#include "foundation/unicode.hpp"
#include "foundation/wildcards.hpp"
#include "s3client/aws_client.hpp"

namespace {

// The pattern as a regular expression, or none when it does not compile (the
// filter then takes it as a wildcard pattern).
std::optional<boost::wregex> CompileRegex(const std::string& pattern) {
  try {
    return boost::wregex(UTF8ToWide(pattern), boost::regex::perl);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The part of the key after its last "/": empty for a folder entry.
std::string EntryName(const std::string& key) {
  const size_t slash = key.rfind('/');
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

bool NameMatches(const std::string& name, const std::string& pattern,
                 const std::optional<boost::wregex>& regex) {
  if (!regex) return WildcardMatch(pattern, name);
  try {
    return boost::regex_match(UTF8ToWide(name), *regex);
  } catch (const std::exception&) {
    // A match the regex engine gives up on (too complex) is no match: the
    // selection of del, restore, setacl and setmeta never grows by it.
    return false;
  }
}

}  // namespace

bool AWS::FilterListedObjects(std::list<AWS_S3_Object>& entries, const std::string& pattern,
                              std::list<AWS_S3_Object>::iterator start, bool folders_only,
                              bool files_only, bool regex, uint64_t* kept_objects,
                              uint64_t* kept_folders, int32_t* excluded_count,
                              uint64_t* excluded_bytes) {
  if (pattern.empty() && !folders_only && !files_only) return false;
  if (kept_objects != nullptr) *kept_objects = 0;
  if (kept_folders != nullptr) *kept_folders = 0;
  const std::optional<boost::wregex> compiled =
      regex && !pattern.empty() ? CompileRegex(pattern) : std::nullopt;
  bool removed_any = false;
  for (auto entry = start; entry != entries.end();) {
    bool remove = !pattern.empty() && !NameMatches(EntryName(entry->Key), pattern, compiled);
    if (!remove) remove = folders_only ? !entry->folder : (files_only && entry->folder);
    if (!remove) {
      uint64_t* kept = entry->folder ? kept_folders : kept_objects;
      if (kept != nullptr) ++*kept;
      ++entry;
      continue;
    }
    // An entry of a kind the selection keeps was dropped by the pattern: it
    // counts as excluded. Entries dropped for their kind do not.
    if (entry->folder ? !files_only : !folders_only) {
      if (excluded_count != nullptr) ++*excluded_count;
      if (excluded_bytes != nullptr) AddSaturating(*excluded_bytes, entry->Size);
    }
    entry = entries.erase(entry);
    removed_any = true;
  }
  return removed_any;
}

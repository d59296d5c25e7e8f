/*
 * Splits a '|'-separated flag value into entries, and checks that each -meta entry starts with a
 * name that can be sent as an HTTP header. The first entry without one is quoted in a refusal.
 */
#include "commands/flag_lists.hpp"

#include <algorithm>
#include <cstring>

#include <boost/algorithm/string/trim.hpp>

#include "commands/multi_object_status.hpp"
#include "foundation/text_lists.hpp"

std::vector<std::string> SplitFlagList(const std::string& value) {
  std::vector<std::string> pieces;
  SplitString(value, pieces, "|", true);
  // Empty pieces, such as those from "||" or a trailing '|', are dropped.
  std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
  return pieces;
}

namespace {

// The characters of an HTTP token, the form of a header name.
bool IsHeaderNameChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // '\0' is excluded because strchr would find the string's terminator and report a match.
  return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

}  // namespace

std::optional<std::string> FirstUnsendableMetadataEntry(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    // The name is the text before the first ':', trimmed, or the whole entry when it has no colon:
    // " x-amz-meta-a : v" gives "x-amz-meta-a".
    const std::string name = boost::algorithm::trim_copy(entry.substr(0, entry.find(':')));
    // Returns the entry as typed, so "my header:v" (the name holds a space) and ":v" (empty name)
    // are both quoted whole.
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsHeaderNameChar)) return entry;
  }
  return std::nullopt;
}

bool MetadataNamesSendable(const std::vector<std::string>& entries,
                           const std::string& consequence) {
  const std::optional<std::string> bad = FirstUnsendableMetadataEntry(entries);
  if (!bad) return true;
  PrintFlagRefusal("-meta entry \"" + *bad + "\" has no valid header name; " + consequence + ".");
  return false;
}

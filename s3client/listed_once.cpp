/*
 * Records the keys, part numbers and folders one listing page names, then reports one entry the
 * page listed twice. Each kind is checked separately, and the entries are sorted so that
 * duplicates end up side by side.
 */
#include "s3client/listed_once.hpp"

#include <algorithm>
#include <optional>

#include "foundation/display_text.hpp"

namespace {

// Takes the vector by value, so the sort leaves the members in listing order. The result is the
// smallest repeated value, not the first one listed.
template <typename Value>
std::optional<Value> FirstRepeated(std::vector<Value> values) {
  std::sort(values.begin(), values.end());
  const auto repeated = std::adjacent_find(values.begin(), values.end());
  if (repeated == values.end()) return std::nullopt;
  return *repeated;
}

std::string Quoted(std::string_view text) {
  return "'" + DisplayText(std::string(text)) + "'";
}

}  // namespace

void ListedOnce::AddKey(std::string_view key, std::string_view id) {
  keys_.emplace_back(key, id);
}

void ListedOnce::AddPart(int64_t number) {
  parts_.push_back(number);
}

void ListedOnce::AddFolder(std::string_view prefix) {
  folders_.push_back(prefix);
}

// Keys are checked first, then parts, then folders, and only the first repeat found is named.
std::string ListedOnce::Repeated(const char* id_kind) const {
  if (const auto key = FirstRepeated(keys_)) {
    // An empty id comes from a plain listing, so only the key is named. A pair ("b", "1") added
    // twice, for example, gives "it lists version '1' of 'b' twice.", with both texts as
    // DisplayText shows them.
    if (key->second.empty()) return "it lists " + Quoted(key->first) + " twice.";
    return "it lists " + std::string(id_kind) + " " + Quoted(key->second) + " of " +
           Quoted(key->first) + " twice.";
  }
  if (const auto part = FirstRepeated(parts_)) {
    return "it lists part " + std::to_string(*part) + " twice.";
  }
  if (const auto folder = FirstRepeated(folders_)) {
    return "it lists the folder " + Quoted(*folder) + " twice.";
  }
  return std::string();
}

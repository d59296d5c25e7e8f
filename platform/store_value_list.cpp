/*
 * Keeps a store's values in enumeration order next to a hash map from folded name to position.
 * Lookups and Set go through the map. Remove erases from the vector and rebuilds the whole map,
 * because every later position shifts. Apply runs the sets, then set_if_missing, then the
 * removals.
 */
#include "platform/store_value_list.hpp"

#include <algorithm>

namespace platform {

StoreValueList::StoreValueList(std::vector<StoreValue> values) : values_(std::move(values)) {
  Reindex();
}

void StoreValueList::Reindex() {
  index_.clear();
  index_.reserve(values_.size());
  // emplace keeps the first position for a folded name, so when the vector holds two names that
  // differ only in case, lookups find the earlier one.
  for (size_t i = 0; i < values_.size(); ++i) index_.emplace(FoldValueName(values_[i].name), i);
}

const StoreValue* StoreValueList::Find(const std::string& name) const {
  const auto found = index_.find(FoldValueName(name));
  return found == index_.end() ? nullptr : &values_[found->second];
}

bool StoreValueList::Set(const StoreValue& value) {
  // One probe both looks the name up and reserves position values_.size(); that position is right
  // only because push_back follows at once.
  const auto [place, added] = index_.emplace(FoldValueName(value.name), values_.size());
  if (added) {
    values_.push_back(value);
    return true;
  }
  StoreValue& known = values_[place->second];
  if (SameValueData(known, value)) return false;
  // The stored spelling stays: setting "Color" over "color" changes the data but keeps the name
  // "color".
  const std::string stored_name = known.name;
  known = value;
  known.name = stored_name;
  return true;
}

bool StoreValueList::Remove(const std::string& name) {
  const auto found = index_.find(FoldValueName(name));
  if (found == index_.end()) return false;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(found->second));
  Reindex();
  return true;
}

bool StoreValueList::WouldChange(const StoreChange& change) const {
  const auto differs = [this](const StoreValue& value) {
    const StoreValue* known = Find(value.name);
    return known == nullptr || !SameValueData(*known, value);
  };
  const auto absent = [this](const StoreValue& value) { return Find(value.name) == nullptr; };
  const auto present = [this](const std::string& name) { return Find(name) != nullptr; };
  return std::any_of(change.set.begin(), change.set.end(), differs) ||
         std::any_of(change.set_if_missing.begin(), change.set_if_missing.end(), absent) ||
         std::any_of(change.remove.begin(), change.remove.end(), present);
}

bool StoreValueList::Apply(const StoreChange& change, int* removed) {
  bool changed = false;
  // Set is called before the OR, so it still runs once changed is already true.
  for (const StoreValue& value : change.set) changed = Set(value) || changed;
  for (const StoreValue& value : change.set_if_missing) {
    if (Find(value.name) == nullptr) changed = Set(value) || changed;
  }
  int count = 0;
  for (const std::string& name : change.remove) {
    if (Remove(name)) ++count;
  }
  if (removed != nullptr) *removed = count;
  return changed || count > 0;
}

}  // namespace platform

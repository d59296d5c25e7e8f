#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/store_value.hpp"

// The values of one store file in enumeration order, with an index of their
// folded names, so that a look-up or a change costs the same for ten values
// as for a hundred thousand.
namespace platform {

// A change to a store's values, applied under the store's lock to the values
// read there.
struct StoreChange {
  std::vector<StoreValue> set;             // added, or replacing the data of the same name
  std::vector<StoreValue> set_if_missing;  // added only when the name is not there
  std::vector<std::string> remove;         // names removed
};

class StoreValueList {
 public:
  StoreValueList() = default;
  explicit StoreValueList(std::vector<StoreValue> values);

  const std::vector<StoreValue>& Values() const { return values_; }
  // The value of that name (without regard to ASCII case); null when absent.
  const StoreValue* Find(const std::string& name) const;

  // Adds the value, or replaces the data of the value of that name (which
  // keeps its place and its stored name). True when anything changed.
  bool Set(const StoreValue& value);
  // Removes the value of that name; true when it was there.
  bool Remove(const std::string& name);

  // Whether applying the change would alter anything.
  bool WouldChange(const StoreChange& change) const;
  // Applies the change; true when anything changed. Counts removed values.
  bool Apply(const StoreChange& change, int* removed = nullptr);

 private:
  void Reindex();

  std::vector<StoreValue> values_;
  std::unordered_map<std::string, size_t> index_;  // folded name -> position
};

}  // namespace platform

/*
 * Builds and compares store values. The factories fill one data field and leave the others at
 * their defaults. Name folding changes only ASCII A-Z, so the keys FoldValueName makes match what
 * SameValueName treats as equal.
 */
#include "platform/store_value.hpp"

namespace platform {

StoreValue StoreValue::String(const std::string& name, const std::string& text) {
  StoreValue value;
  value.name = name;
  value.type = StoreType::kString;
  value.text = text;
  return value;
}

StoreValue StoreValue::Dword(const std::string& name, uint32_t number) {
  StoreValue value;
  value.name = name;
  value.type = StoreType::kDword;
  value.number = number;
  return value;
}

// The names are compared exactly, case included; SameValueData is the check that ignores names.
bool operator==(const StoreValue& a, const StoreValue& b) {
  return a.name == b.name && SameValueData(a, b);
}

// Every data field is compared, not only the one the type uses, so leftover data in an unused
// field makes two values differ.
bool SameValueData(const StoreValue& a, const StoreValue& b) {
  return a.type == b.type && a.text == b.text && a.strings == b.strings && a.bytes == b.bytes &&
         a.number == b.number;
}

std::string FoldValueName(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

bool SameValueName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace platform

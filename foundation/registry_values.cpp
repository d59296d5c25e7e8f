/*
 * Reads and writes single named values under a sub-key of the current user's settings store. Both
 * readers go through FindValue, which takes a snapshot of the sub-key and copies out the value of
 * that name. ReadRegStringHKCU then turns a value of any type into text, while ReadRegDwordHKCU
 * accepts only a DWORD or a binary value of at most 4 bytes. Writing always stores a string value,
 * and each call builds its own UserStore, so nothing is shared between calls.
 */
#include "foundation/registry_values.hpp"

#include "foundation/unicode.hpp"
#include "platform/user_store.hpp"

namespace {

// False when there is no snapshot or no value of that name. The value is copied out, so it stays
// valid after the snapshot goes out of scope.
bool FindValue(const std::wstring& sub_key, const std::wstring& value_name,
               platform::StoreValue& found) {
  const auto snapshot = platform::UserStore(WideToUTF8(sub_key)).Snapshot();
  if (snapshot == nullptr) return false;
  const platform::StoreValue* value = snapshot->values.Find(WideToUTF8(value_name));
  if (value == nullptr) return false;
  found = *value;
  return true;
}

// The text of a value of any type, as a text reader sees its data.
std::wstring ValueAsText(const platform::StoreValue& value) {
  switch (value.type) {
    case platform::StoreType::kDword:
    case platform::StoreType::kQword:
      return std::to_wstring(value.number);
    case platform::StoreType::kMultiString:
      // Only the first string of a multi-string counts; an empty list gives the empty text.
      return value.strings.empty() ? std::wstring() : UTF8ToWide(value.strings.front());
    case platform::StoreType::kBinary: {
      std::wstring text;
      // Byte pairs are read little-endian as UTF-16 units up to the first zero unit, and an odd
      // last byte is ignored: 41 00 42 00 00 00 gives "AB".
      for (size_t i = 0; i + 1 < value.bytes.size(); i += 2) {
        const wchar_t unit = static_cast<wchar_t>(value.bytes[i] | (value.bytes[i + 1] << 8));
        if (unit == 0) break;
        text += unit;
      }
      return text;
    }
    default: {
      // With no null byte, find gives npos and substr keeps the whole text.
      const std::string text = value.text.substr(0, value.text.find('\0'));
      return UTF8ToWide(text);
    }
  }
}

}  // namespace

bool ReadRegStringHKCU(const std::wstring& sub_key, const std::wstring& value_name,
                       std::wstring& text) {
  platform::StoreValue value;
  if (!FindValue(sub_key, value_name, value)) return false;
  text = ValueAsText(value);
  return true;
}

bool ReadRegDwordHKCU(const std::wstring& sub_key, const std::wstring& value_name,
                      uint32_t& number) {
  platform::StoreValue value;
  if (!FindValue(sub_key, value_name, value)) return false;
  if (value.type == platform::StoreType::kDword) {
    number = static_cast<uint32_t>(value.number);
    return true;
  }
  // Bytes are read little-endian, so 01 02 gives 513 and an empty binary value gives 0. A string
  // or QWORD value gives false and leaves number unchanged.
  if (value.type == platform::StoreType::kBinary && value.bytes.size() <= 4) {
    uint32_t result = 0;
    for (size_t i = 0; i < value.bytes.size(); ++i) result |= uint32_t{value.bytes[i]} << (8 * i);
    number = result;
    return true;
  }
  return false;
}

bool WriteRegStringHKCU(const std::wstring& sub_key, const std::wstring& value_name,
                        const std::wstring& text) {
  // An empty value name is refused before the store is touched.
  if (value_name.empty()) return false;
  return platform::UserStore(WideToUTF8(sub_key))
      .Set(platform::StoreValue::String(WideToUTF8(value_name), WideToUTF8(text)));
}

/*
 * Implements CRegEntry's cached value for each type, along with conversions between those types.
 * Setters store the value in the entry and pass a StoreValue through WriteThrough to the owner's
 * Write. Getters first call ReRead, so that with kReRead the owner refreshes from the store.
 * Multi-strings are kept as a list and converted to and from the joined zero-separated form at the
 * edges.
 */
#include <algorithm>

#include "foundation/unicode.hpp"
#include "shell/c_numbers.hpp"
#include "shell/registry.hpp"

std::string CRegEntry::Utf8Name() const {
  return WideToUTF8(name_);
}

void CRegEntry::TakeStored(const platform::StoreValue& value) {
  switch (value.type) {
    case platform::StoreType::kString:
      type_ = REG_SZ;
      text_ = UTF8ToWide(value.text);
      break;
    case platform::StoreType::kBinary:
      // An empty binary value changes nothing, so the entry keeps its earlier type, value and
      // existence; SetBinary likewise ignores a length of 0.
      if (value.bytes.empty()) return;  // as a binary value of no bytes is set
      type_ = REG_BINARY;
      bytes_ = value.bytes;
      break;
    case platform::StoreType::kDword:
      type_ = REG_DWORD;
      number_ = static_cast<uint32_t>(value.number);
      break;
    case platform::StoreType::kMultiString:
      type_ = REG_MULTI_SZ;
      list_.clear();
      for (const std::string& item : value.strings) list_.push_back(UTF8ToWide(item));
      break;
    default:
      return;  // other types are not used by the program
  }
  exists_ = true;
}

// With the re-read flag a read first reloads the key, so that changes made
// by another process or another object are seen.
void CRegEntry::ReRead() {
  const uint32_t flags = owner_->flags_;
  // Nameless entries and loading registries never reload; without kReRead, reads use the cache
  // alone.
  if ((flags & CRegistry::kReRead) == 0 || (flags & CRegistry::kLoading) || name_.empty()) return;
  const bool open =
      (flags & CRegistry::kOpenOnDemand) ? owner_->EnsureOpen(KEY_QUERY_VALUE) : owner_->open_;
  if (open) owner_->Refresh();
}

void CRegEntry::WriteThrough(const platform::StoreValue& value) {
  // A nameless entry is only cached; exists_ is set even when the store write failed.
  if (!name_.empty()) owner_->Write(value);
  exists_ = true;
}

CRegEntry& CRegEntry::SetString(const std::wstring& text) {
  type_ = REG_SZ;
  text_ = text;
  WriteThrough(platform::StoreValue::String(Utf8Name(), WideToUTF8(text)));
  return *this;
}

std::wstring CRegEntry::GetString() {
  ReRead();
  switch (type_) {
    case REG_SZ:
      return text_;
    case REG_DWORD:
      return std::to_wstring(number_);
    case REG_BINARY: {
      std::wstring text;
      // Bytes are read as little-endian 16-bit units up to the first zero unit; for example, 0x34
      // 0x12 gives unit 0x1234. An odd last byte is ignored.
      for (size_t i = 0; i + 1 < bytes_.size(); i += 2) {
        const auto unit = static_cast<wchar_t>(bytes_[i] | (bytes_[i + 1] << 8));
        if (unit == 0) break;
        text += unit;
      }
      return text;
    }
    case REG_MULTI_SZ:
      // A multi-string reads as its first item.
      return list_.empty() ? std::wstring() : list_.front();
    default:
      return {};
  }
}

CRegEntry& CRegEntry::SetDWORD(uint32_t number) {
  type_ = REG_DWORD;
  number_ = number;
  WriteThrough(platform::StoreValue::Dword(Utf8Name(), number));
  return *this;
}

uint32_t CRegEntry::GetDWORD() {
  ReRead();
  // A stored text is parsed; GetString is called after ReRead, so it reloads once more.
  if (type_ == REG_SZ || type_ == REG_BINARY) return ParseULong32(GetString(), 0);
  return number_;
}

int CRegEntry::GetInt() {
  ReRead();
  switch (type_) {
    case REG_SZ:
    case REG_BINARY:
      return ParseLong32(GetString(), 10);
    case REG_DWORD:
      return static_cast<int>(number_);
    default:
      return 0;
  }
}

CRegEntry& CRegEntry::SetIntAsString(int number) {
  return SetString(std::to_wstring(number));
}

void CRegEntry::SetBinary(const unsigned char* bytes, size_t length) {
  if (length == 0) return;
  type_ = REG_BINARY;
  bytes_.assign(bytes, bytes + length);
  platform::StoreValue value;
  value.name = Utf8Name();
  value.type = platform::StoreType::kBinary;
  value.bytes = bytes_;
  WriteThrough(value);
}

void CRegEntry::GetBinary(unsigned char* buffer, size_t capacity) {
  ReRead();
  const size_t count = std::min(capacity, bytes_.size());
  std::copy(bytes_.begin(), bytes_.begin() + static_cast<long>(count), buffer);
}

size_t CRegEntry::GetBinaryLength() {
  ReRead();
  return bytes_.size();
}

// For example, {"a","bc"} joins to "a\0bc\0\0", 6 characters long; an empty list joins to nothing.
std::wstring CRegEntry::JoinedList() const {
  std::wstring joined;
  for (const std::wstring& item : list_) {
    joined += item;
    joined += L'\0';
  }
  if (!list_.empty()) joined += L'\0';
  return joined;
}

void CRegEntry::WriteList() {
  platform::StoreValue value;
  value.name = Utf8Name();
  value.type = platform::StoreType::kMultiString;
  for (const std::wstring& item : list_) value.strings.push_back(WideToUTF8(item));
  WriteThrough(value);
}

CRegEntry& CRegEntry::SetMultiString(const wchar_t* data, size_t length, bool internal) {
  // With internal set, data is not read and the cached list is written as it stands.
  if (!internal) {
    type_ = REG_MULTI_SZ;
    list_.clear();
    size_t end = length;
    // For example, "a\0bc\0\0" with length 6 drops the final zero (end 5), then splits at zeros
    // into "a" and "bc". Text after the last zero is dropped, and lengths up to 2 leave the list
    // empty.
    if (end > 2) {
      if (data[end - 1] == L'\0') --end;
      size_t start = 0;
      for (;;) {
        size_t zero = start;
        while (zero < end && data[zero] != L'\0') ++zero;
        if (zero >= end) break;
        list_.emplace_back(data + start, zero - start);
        start = zero + 1;
      }
    }
  }
  WriteList();
  return *this;
}

wchar_t* CRegEntry::GetMultiString(wchar_t* buffer, size_t capacity) {
  ReRead();
  // A capacity of 0 writes nothing; a type that is not a multi-string gives an empty string.
  if (capacity == 0) return buffer;
  if (type_ != REG_MULTI_SZ) {
    buffer[0] = L'\0';
    return buffer;
  }
  // With capacity 6 and {"a","bc"}, the buffer gets "a\0bc\0\0". With capacity 4, "bc" is cut and
  // the final zero lands at index 3, giving "a\0b\0".
  size_t index = 0;
  for (const std::wstring& item : list_) {
    if (index >= capacity) break;
    const size_t room = capacity - index;
    const size_t count = std::min(item.size() + 1, room);
    std::copy(item.begin(), item.begin() + static_cast<long>(std::min(item.size(), count)),
              buffer + index);
    if (count > item.size()) buffer[index + item.size()] = L'\0';
    index += item.size() + 1;
  }
  buffer[std::min(index, capacity - 1)] = L'\0';
  return buffer;
}

size_t CRegEntry::GetMultiStringLength(bool no_reread) {
  // no_reread skips the reload; for example, right after a ReRead, a length taken this way fits
  // the data that GetMultiString copies.
  if (!no_reread) ReRead();
  return JoinedList().size();
}

size_t CRegEntry::GetMultiCount() {
  ReRead();
  return list_.size();
}

std::wstring CRegEntry::GetMultiAt(size_t index) {
  ReRead();
  return (index < list_.size()) ? list_[index] : std::wstring();
}

void CRegEntry::SetMultiAt(size_t index, const std::wstring& text) {
  ReRead();
  // An index equal to the count appends; an index beyond it changes nothing.
  if (index > list_.size()) return;
  type_ = REG_MULTI_SZ;
  if (index == list_.size()) {
    list_.push_back(text);
  } else {
    list_[index] = text;
  }
  WriteList();
}

void CRegEntry::RemoveMultiAt(size_t index) {
  ReRead();
  if (index >= list_.size()) return;
  list_.erase(list_.begin() + static_cast<long>(index));
  WriteList();
}

CRegEntry& CRegEntry::Assign(CRegEntry& other) {
  if (&other == this) return *this;
  // A nameless entry takes the other's name, so that it writes under that name.
  if (name_.empty()) name_ = other.name_;
  switch (other.type_) {
    case REG_SZ:
      return SetString(other.text_);
    case REG_BINARY: {
      const std::vector<unsigned char> copy = other.bytes_;
      SetBinary(copy.data(), copy.size());
      return *this;
    }
    case REG_MULTI_SZ: {
      const std::wstring joined = other.JoinedList();
      return SetMultiString(joined.data(), joined.size());
    }
    // DWORD, and every other type, copies the number as a DWORD.
    default:
      SetInt(static_cast<int>(other.number_));
      return *this;
  }
}

bool CRegEntry::Delete() {
  // The flag is cleared before the name check, so even a nameless entry reads as absent; the
  // cached value stays.
  exists_ = false;
  if (name_.empty()) return false;
  return owner_->Remove(Utf8Name());
}

#include "shell/registry.hpp"

#include "foundation/unicode.hpp"

namespace {

wchar_t FoldAscii(wchar_t c) {
  return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

}  // namespace

bool SameRegistryName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool CRegistry::Open(const std::wstring& path, RegRoot root, uint32_t, bool reopen) {
  if (!reopen) {
    if (!path_.empty() && !SameRegistryName(path_, path)) entries_.clear();
    if (path_.empty() || !SameRegistryName(path_, path)) path_ = path;
    root_ = root;
  }
  Close();
  const platform::UserStore store(WideToUTF8(path_));
  const bool ok = (flags_ & kCreate) ? store.Create() : store.Exists();
  if (!ok) return false;
  open_ = true;
  return reopen ? true : Refresh();
}

bool CRegistry::EnsureOpen(uint32_t access) {
  if ((flags_ & kOpenOnDemand) == 0 || open_) return true;
  if (path_.empty()) return false;
  return Open(path_, root_, access, true);
}

void CRegistry::CloseOnDemand() {
  if (flags_ & kOpenOnDemand) Close();
}

bool CRegistry::Refresh() {
  if ((flags_ & kOpenOnDemand) && !EnsureOpen(KEY_QUERY_VALUE)) return false;
  if (!open_) return false;
  std::vector<platform::StoreValue> values;
  if (!platform::UserStore(WideToUTF8(path_)).Load(values)) return false;
  const uint32_t saved = flags_;
  flags_ = (flags_ | kLoading) & ~kOpenOnDemand;
  for (const platform::StoreValue& value : values) {
    CRegEntry& entry = (*this)[UTF8ToWide(value.name)];
    switch (value.type) {
      case platform::StoreType::kString:
        entry.SetString(UTF8ToWide(value.text));
        break;
      case platform::StoreType::kBinary:
        entry.SetBinary(value.bytes.data(), value.bytes.size());
        break;
      case platform::StoreType::kDword:
        entry.SetDWORD(static_cast<uint32_t>(value.number));
        break;
      case platform::StoreType::kMultiString:
        entry.type_ = REG_MULTI_SZ;
        entry.list_.clear();
        for (const std::string& item : value.strings) entry.list_.push_back(UTF8ToWide(item));
        entry.exists_ = true;
        break;
      default:
        break;  // other types are not used by the program
    }
  }
  flags_ = saved;
  CloseOnDemand();
  return true;
}

CRegEntry& CRegistry::operator[](const std::wstring& name) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (SameRegistryName((*it)->name_, name)) return **it;
  }
  entries_.push_back(std::make_unique<CRegEntry>(this));
  entries_.back()->name_ = name;
  return *entries_.back();
}

bool CRegistry::Write(const platform::StoreValue& value) {
  if (flags_ & kLoading) return true;
  if (batching_) {
    batch_.push_back(value);
    return true;
  }
  bool written = false;
  if ((flags_ & kOpenOnDemand) ? EnsureOpen(KEY_SET_VALUE) : open_) {
    written = platform::UserStore(WideToUTF8(path_)).Set(value);
  }
  CloseOnDemand();
  if (!written) write_failed_ = true;
  return written;
}

bool CRegistry::CommitBatch() {
  batching_ = false;
  std::vector<platform::StoreValue> values;
  values.swap(batch_);
  if (values.empty()) return true;
  bool written = false;
  if ((flags_ & kOpenOnDemand) ? EnsureOpen(KEY_SET_VALUE) : open_) {
    written = platform::UserStore(WideToUTF8(path_)).SetMany(values);
  }
  CloseOnDemand();
  if (!written) write_failed_ = true;
  return written;
}

bool CRegistry::Remove(const std::string& name) {
  if ((flags_ & kOpenOnDemand) ? !EnsureOpen(KEY_SET_VALUE) : !open_) return false;
  const bool removed = platform::UserStore(WideToUTF8(path_)).Remove(name);
  CloseOnDemand();
  return removed;
}

bool CRegistry::DeleteKey() {
  const bool ok = !path_.empty() && platform::UserStore(WideToUTF8(path_)).RemoveKey();
  Close();
  return ok;
}

bool CRegistry::KeyExists(const std::wstring& path, RegRoot) {
  return platform::UserStore(WideToUTF8(path)).Exists();
}

bool CRegistry::SubKeyExists(const std::wstring& name) {
  if (!EnsureOpen(KEY_QUERY_VALUE) || !open_) return false;
  const bool exists = platform::UserStore(WideToUTF8(path_ + L"\\" + name)).Exists();
  CloseOnDemand();
  return exists;
}

/*
 * Implements CRegistry on top of platform::UserStore: it opens a key, keeps the last store
 * snapshot, and hands out cached entries that are made lazily from that snapshot. Entries write
 * through Write or a batch, which goes through ReadyToWrite; with kOpenOnDemand every access opens
 * the key and closes it again afterwards. A failed write sets write_failed_ and retake_, so the
 * next Refresh overwrites the cache with what the store really holds.
 */
#include "shell/registry.hpp"

#include "foundation/unicode.hpp"
#include "platform/store_error.hpp"

namespace {

// Only ASCII letters fold; for example, 'Ä' and 'ä' stay different names.
wchar_t FoldAscii(wchar_t c) {
  return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring FoldedName(std::wstring name) {
  for (wchar_t& c : name) c = FoldAscii(c);
  return name;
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
  // A plain open of a different path drops every cached entry and both snapshots, because they
  // belonged to the old key.
  if (!reopen) {
    if (!path_.empty() && !SameRegistryName(path_, path)) {
      entries_.clear();
      index_.clear();
      loaded_.reset();
      all_made_.reset();
    }
    // A path that differs only in case keeps the spelling first given.
    if (path_.empty() || !SameRegistryName(path_, path)) path_ = path;
    root_ = root;
  }
  // The store is not held open; only the open_ flag is reset before the existence check.
  Close();
  const platform::UserStore store(WideToUTF8(path_));
  // Without kCreate, a key that is missing fails the open.
  const bool ok = (flags_ & kCreate) ? store.Create() : store.Exists();
  if (!ok) return false;
  open_ = true;
  // A re-open comes from EnsureOpen or ReadyToWrite and loads nothing, because a Refresh here
  // would close an on-demand key before the outer Refresh reads it.
  return reopen ? true : Refresh();
}

bool CRegistry::EnsureOpen(uint32_t access) {
  // Keys without kOpenOnDemand are never opened here; callers check open_ themselves.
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
  const std::shared_ptr<const platform::StoreSnapshot> snapshot =
      platform::UserStore(WideToUTF8(path_)).Snapshot();
  if (snapshot == nullptr) return false;
  // Snapshots are compared by pointer, so an unchanged file costs nothing. Only entries that
  // already exist are updated; the others take their value from loaded_ when they are first looked
  // up.
  if (snapshot != loaded_ || retake_) {
    // Entries whose value vanished keep their last value, as they always did.
    for (const std::unique_ptr<CRegEntry>& entry : entries_) {
      const platform::StoreValue* value = snapshot->values.Find(WideToUTF8(entry->name_));
      if (value != nullptr) entry->TakeStored(*value);
    }
    loaded_ = snapshot;
    retake_ = false;
  }
  CloseOnDemand();
  return true;
}

CRegEntry& CRegistry::operator[](const std::wstring& name) {
  // The next index is offered first; if the folded name is already there, the earlier entry is
  // returned. For example, "Region" and then "REGION" give one entry named "Region".
  const auto [place, added] = index_.emplace(FoldedName(name), entries_.size());
  if (!added) return *entries_[place->second];
  // Entries live behind unique_ptr, so references handed out stay valid when the vector grows.
  entries_.push_back(std::make_unique<CRegEntry>(this));
  CRegEntry& entry = *entries_.back();
  entry.name_ = name;
  if (loaded_ != nullptr) {
    const platform::StoreValue* value = loaded_->values.Find(WideToUTF8(name));
    if (value != nullptr) entry.TakeStored(*value);
  }
  return entry;
}

void CRegistry::MakeEveryEntry() {
  // Runs once per snapshot; a new snapshot can add names, so it runs again.
  if (loaded_ == nullptr || loaded_ == all_made_) return;
  const std::vector<platform::StoreValue>& values = loaded_->values.Values();
  entries_.reserve(entries_.size() + values.size());
  index_.reserve(entries_.size() + values.size());
  // operator[] makes only the missing entries, and existing ones keep their values.
  for (const platform::StoreValue& value : values) (*this)[UTF8ToWide(value.name)];
  all_made_ = loaded_;
}

CRegEntry* CRegistry::GetEntry(size_t index) {
  MakeEveryEntry();
  // Order is creation order, so entries looked up earlier come first; an index at or beyond
  // GetEntryCount throws std::out_of_range.
  return entries_.at(index).get();
}

size_t CRegistry::GetEntryCount() {
  MakeEveryEntry();
  return entries_.size();
}

bool CRegistry::ReadyToWrite() {
  if (flags_ & kOpenOnDemand) return EnsureOpen(KEY_SET_VALUE);
  if (open_) return true;
  // A key that could not be created when it was opened is tried once more,
  // so that the failure can say why.
  if (!path_.empty() && (flags_ & kCreate)) return Open(path_, root_, KEY_SET_VALUE, true);
  // Records the reason so that callers reading LastStoreError see why the write failed.
  platform::SetStoreError(WideToUTF8(path_), "the settings key is not open");
  return false;
}

void CRegistry::NoteWriteFailure() {
  write_failed_ = true;
  // The next refresh takes the stored values again, as they really are.
  retake_ = true;
}

bool CRegistry::Write(const platform::StoreValue& value) {
  // While loading, values are only taken into the cache, and success is reported without writing.
  if (flags_ & kLoading) return true;
  if (batching_) {
    batch_.push_back(value);
    return true;
  }
  const bool written = ReadyToWrite() && platform::UserStore(WideToUTF8(path_)).Set(value);
  CloseOnDemand();
  if (!written) NoteWriteFailure();
  return written;
}

bool CRegistry::CommitBatch() {
  // Batching ends before any check, so even a failed commit leaves the registry writing directly
  // again.
  batching_ = false;
  std::vector<platform::StoreValue> values;
  values.swap(batch_);
  // An empty batch touches no store and counts as success.
  if (values.empty()) return true;
  const bool written = ReadyToWrite() && platform::UserStore(WideToUTF8(path_)).SetMany(values);
  CloseOnDemand();
  if (!written) NoteWriteFailure();
  return written;
}

bool CRegistry::Remove(const std::string& name) {
  if (!ReadyToWrite()) {
    NoteWriteFailure();
    return false;
  }
  const bool removed = platform::UserStore(WideToUTF8(path_)).Remove(name);
  CloseOnDemand();
  // A false result with no recorded store failure is not counted as a failed write.
  if (!removed && platform::LastStoreError().Failed()) NoteWriteFailure();
  return removed;
}

bool CRegistry::DeleteKey() {
  // An empty path counts as a failure; the key is closed either way.
  const bool ok = !path_.empty() && platform::UserStore(WideToUTF8(path_)).RemoveKey();
  if (!ok) NoteWriteFailure();
  Close();
  return ok;
}

// The root is ignored, because the store has only one root.
bool CRegistry::KeyExists(const std::wstring& path, RegRoot) {
  return platform::UserStore(WideToUTF8(path)).Exists();
}

bool CRegistry::SubKeyExists(const std::wstring& name) {
  if (!EnsureOpen(KEY_QUERY_VALUE) || !open_) return false;
  // A sub-key is the key's path and the name joined by a backslash.
  const bool exists = platform::UserStore(WideToUTF8(path_ + L"\\" + name)).Exists();
  CloseOnDemand();
  return exists;
}

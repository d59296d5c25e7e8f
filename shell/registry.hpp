#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/user_store.hpp"

// The program's small layer over its settings store: a CRegistry stands for
// one key and caches its values as CRegEntry objects, one per value name
// (found without regard to ASCII letter case, through an index; an entry is
// made when its name is first used or the entries are enumerated). Every change
// made through an entry is written at once, and only when it changes the
// stored value; with the re-read flag every read first makes sure the cache
// holds the key's current file, so values changed by another process are seen
// (the file is parsed again only when it was replaced). Texts are wide.
// Unlike the registry this layer replaces, it has no length limits: every
// value written is cached and read back whole.

inline constexpr uint32_t REG_NONE_TYPE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;

// Access rights are kept for the callers' sake; the store only tells reading
// from writing by what is called.
inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;

enum class RegRoot { kCurrentUser };

// The program's own key; options, credentials and shortcuts are its sub-keys.
inline constexpr const wchar_t* kCorvantisRegistryKey = L"Software\\Corvantis";

class CRegistry;

class CRegEntry {
 public:
  explicit CRegEntry(CRegistry* owner) : owner_(owner) {}
  virtual ~CRegEntry() = default;
  CRegEntry(const CRegEntry&) = delete;
  CRegEntry& operator=(const CRegEntry&) = delete;

  const std::wstring& Name() const { return name_; }
  uint32_t Type() const { return type_; }

  CRegEntry& SetString(const std::wstring& text);
  std::wstring GetString();
  CRegEntry& SetDWORD(uint32_t number);
  void SetInt(int number) { SetDWORD(static_cast<uint32_t>(number)); }
  uint32_t GetDWORD();
  int GetInt();
  CRegEntry& SetIntAsString(int number);
  void SetBinary(const unsigned char* bytes, size_t length);
  void GetBinary(unsigned char* buffer, size_t capacity);
  size_t GetBinaryLength();
  // The joined form: every string and its zero, then one more zero.
  CRegEntry& SetMultiString(const wchar_t* data, size_t length, bool internal = false);
  wchar_t* GetMultiString(wchar_t* buffer, size_t capacity);
  size_t GetMultiStringLength(bool no_reread = false);
  size_t GetMultiCount();
  std::wstring GetMultiAt(size_t index);
  void SetMultiAt(size_t index, const std::wstring& text);
  void RemoveMultiAt(size_t index);
  CRegEntry& Assign(CRegEntry& other);
  bool Delete();

  bool IsMultiString() const { return type_ == REG_MULTI_SZ; }
  bool IsString() const { return type_ == REG_SZ; }
  bool Exists() const { return exists_; }

 private:
  friend class CRegistry;
  // Takes a stored value into the cache without writing anything.
  void TakeStored(const platform::StoreValue& value);
  void ReRead();
  void WriteThrough(const platform::StoreValue& value);
  void WriteList();
  std::wstring JoinedList() const;
  std::string Utf8Name() const;

  CRegistry* owner_;
  std::wstring name_;
  uint32_t type_ = REG_NONE_TYPE;
  bool exists_ = false;
  uint32_t number_ = 0;
  std::wstring text_;
  std::vector<unsigned char> bytes_;
  std::vector<std::wstring> list_;
};

class CRegistry {
 public:
  static constexpr uint32_t kCreate = 1;
  static constexpr uint32_t kOpenOnDemand = 2;
  static constexpr uint32_t kReRead = 4;
  static constexpr uint32_t kLoading = 8;

  explicit CRegistry(uint32_t flags = 0) : flags_(flags) {}
  virtual ~CRegistry() { Close(); }
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  // Opens (or with kCreate creates) the key and, unless re-opening, loads its values.
  bool Open(const std::wstring& path, RegRoot root = RegRoot::kCurrentUser,
            uint32_t access = KEY_QUERY_VALUE | KEY_SET_VALUE, bool reopen = false);
  bool EnsureOpen(uint32_t access);
  void CloseOnDemand();
  void Close() { open_ = false; }
  bool IsOpen() const { return open_; }
  bool Refresh();

  CRegEntry& operator[](const std::wstring& name);
  // Every stored value has an entry once these are called (entries are
  // otherwise made at their first look-up).
  CRegEntry* GetEntry(size_t index);
  size_t GetEntryCount();

  // Removes the key with its sub-keys and closes it; the entries stay.
  bool DeleteKey();
  static bool KeyExists(const std::wstring& path, RegRoot root = RegRoot::kCurrentUser);
  bool SubKeyExists(const std::wstring& name);

  uint32_t Flags() const { return flags_; }
  const std::wstring& Path() const { return path_; }
  // Between these two, entry changes are collected and then written in one
  // atomic change of the store (a save of many values costs one write).
  void BeginBatch() { batching_ = true; }
  bool CommitBatch();

  // True once a change could not be written to the store since the key was
  // opened: callers that must not lose data report it (the store's
  // LastStoreError held why right after the failing change).
  bool WriteFailed() const { return write_failed_; }

 private:
  friend class CRegEntry;
  // Whether an entry may write now, and writes the value when it may.
  bool Write(const platform::StoreValue& value);
  bool Remove(const std::string& name);
  bool ReadyToWrite();
  void NoteWriteFailure();
  void MakeEveryEntry();

  uint32_t flags_;
  bool open_ = false;
  bool write_failed_ = false;
  bool batching_ = false;
  std::vector<platform::StoreValue> batch_;
  RegRoot root_ = RegRoot::kCurrentUser;
  std::wstring path_;
  std::vector<std::unique_ptr<CRegEntry>> entries_;
  std::unordered_map<std::wstring, size_t> index_;  // folded name -> entry
  // The store's values as last loaded. An entry takes its value from here
  // when it is first looked up, so that a key of many values costs only
  // what is used of it; a refresh with the same snapshot has nothing to do.
  std::shared_ptr<const platform::StoreSnapshot> loaded_;
  std::shared_ptr<const platform::StoreSnapshot> all_made_;  // MakeEveryEntry done for it
  bool retake_ = false;  // a write failed: entries may hold values never stored
};

// ASCII-only case-insensitive comparison of wide names.
bool SameRegistryName(const std::wstring& a, const std::wstring& b);

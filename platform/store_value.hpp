#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One named value of the per-user settings store. The types keep the numbers
// of the registry value types the program was designed around, so that the
// registry wrapper can map them one to one.
namespace platform {

enum class StoreType : uint32_t {
  kString = 1,        // REG_SZ
  kExpandString = 2,  // REG_EXPAND_SZ
  kBinary = 3,        // REG_BINARY
  kDword = 4,         // REG_DWORD
  kMultiString = 7,   // REG_MULTI_SZ
  kQword = 11,        // REG_QWORD
};

struct StoreValue {
  std::string name;  // UTF-8; looked up without regard to ASCII letter case
  StoreType type = StoreType::kString;
  std::string text;                  // kString, kExpandString (UTF-8)
  std::vector<std::string> strings;  // kMultiString (UTF-8)
  std::vector<unsigned char> bytes;  // kBinary
  uint64_t number = 0;               // kDword (low 32 bits), kQword

  static StoreValue String(const std::string& name, const std::string& text);
  static StoreValue Dword(const std::string& name, uint32_t number);
};

bool operator==(const StoreValue& a, const StoreValue& b);

// ASCII-only case folding, as value names were always compared.
bool SameValueName(const std::string& a, const std::string& b);

// The name with A-Z folded to a-z: equal keys for names that SameValueName
// takes as the same.
std::string FoldValueName(std::string name);

// The same data (type and value), whatever the case of the names.
bool SameValueData(const StoreValue& a, const StoreValue& b);

}  // namespace platform

#include <string>
#include <vector>

#include "fuzz/fuzz_targets.hpp"
#include "platform/store_file_format.hpp"

// A store file that reads is written back so that it reads the same values.
int FuzzStoreFormat(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  std::vector<platform::StoreValue> values;
  std::string error;
  if (!platform::ParseStoreFile(content, values, error)) {
    FuzzCheck(values.empty() && !error.empty());
    return 0;
  }
  std::vector<platform::StoreValue> again;
  FuzzCheck(platform::ParseStoreFile(platform::FormatStoreFile(values), again, error));
  FuzzCheck(again == values);
  return 0;
}

#pragma once
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

// A fresh folder of its own under the temporary folder, removed with what is
// in it when the object goes. It is made by mkdtemp, so no other program's
// folder is ever taken over; when it cannot be made the constructor throws
// (a fixture's constructor or SetUp then fails the test) instead of falling
// back to a shared folder that the destructor would then remove.
class TempFolder {
 public:
  explicit TempFolder(const std::string& stem = "corvantis-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                               std::strerror(errno));
    }
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace test_support

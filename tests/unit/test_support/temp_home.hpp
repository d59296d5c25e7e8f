#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace test_support {

// A fresh CORVANTIS_HOME for one test, removed afterwards, so that tests never
// touch a real user's settings.
class TempHome {
 public:
  TempHome() {
    char pattern[] = "/tmp/corvantis-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    path_ = (made != nullptr) ? made : "/tmp/corvantis-test-fallback";
    const char* old = std::getenv("CORVANTIS_HOME");
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    ::setenv("CORVANTIS_HOME", path_.c_str(), 1);
  }
  ~TempHome() {
    if (had_old_) {
      ::setenv("CORVANTIS_HOME", old_.c_str(), 1);
    } else {
      ::unsetenv("CORVANTIS_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string old_;
  bool had_old_ = false;
};

}  // namespace test_support

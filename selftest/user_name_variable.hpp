#pragma once
#include <string>
#include <utility>
#include <vector>

// Sets USERNAME to a value while the object lives. Every variable whose name
// is "username" in any letter case is held aside first and put back when
// the object ends, so that environment look-ups that ignore case find only
// the value set here.
class ScopedUserNameVariable {
 public:
  explicit ScopedUserNameVariable(const std::string& value);
  ~ScopedUserNameVariable();
  ScopedUserNameVariable(const ScopedUserNameVariable&) = delete;
  ScopedUserNameVariable& operator=(const ScopedUserNameVariable&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> held_;
};

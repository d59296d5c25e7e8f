#include "selftest/user_name_variable.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <boost/algorithm/string/predicate.hpp>

namespace {

constexpr const char* kName = "USERNAME";

}  // namespace

ScopedUserNameVariable::ScopedUserNameVariable(const std::string& value) {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = text.substr(0, equals);
    if (boost::algorithm::iequals(name, kName)) held_.emplace_back(name, text.substr(equals + 1));
  }
  // Unset after the scan: unsetenv moves the entries of environ.
  for (const auto& [name, old_value] : held_) unsetenv(name.c_str());
  setenv(kName, value.c_str(), 1);
}

ScopedUserNameVariable::~ScopedUserNameVariable() {
  unsetenv(kName);
  for (const auto& [name, value] : held_) setenv(name.c_str(), value.c_str(), 1);
}

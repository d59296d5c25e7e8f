#pragma once
#include <string>

#include "unit/test_support/scoped_environment.hpp"
#include "unit/test_support/temp_folder.hpp"

namespace test_support {

// A fresh CORVANTIS_HOME for one test, removed afterwards, so that tests never
// touch a real user's settings. When the folder cannot be made the
// constructor throws and CORVANTIS_HOME is left alone.
class TempHome {
 public:
  TempHome() = default;
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  const std::string& Path() const { return folder_.Path(); }

 private:
  TempFolder folder_{"corvantis-test"};
  // Put back before the folder goes.
  ScopedEnvironment home_{"CORVANTIS_HOME", folder_.Path().c_str()};
};

}  // namespace test_support

#include "shell/shortcut_store_settings.hpp"

namespace {

// The settings store is not part of this build yet: nothing can be kept.
bool ReadNothing(const std::string&, std::string*) {
  return false;
}
bool WriteNothing(const std::string&, const std::string&) {
  return false;
}

}  // namespace

const ShortcutStore& SettingsShortcutStore() {
  static const ShortcutStore store{ReadNothing, WriteNothing};
  return store;
}

/*
 * Backs the ShortcutStore interface with string values under the current user's shortcut key,
 * converting words and lines between UTF-8 and wide text on each call. The store object is a
 * function-local static built once.
 */
#include "shell/shortcut_store_settings.hpp"

#include "foundation/registry_values.hpp"
#include "foundation/unicode.hpp"

namespace {

bool ReadFromSettings(const std::string& word, std::string* line) {
  std::wstring text;
  // On a failed read, *line is left untouched and false tells the caller that nothing was found.
  if (!ReadRegStringHKCU(UTF8ToWide(kShortcutKey), UTF8ToWide(word), text)) return false;
  *line = WideToUTF8(text);
  return true;
}

bool WriteToSettings(const std::string& word, const std::string& line) {
  return WriteRegStringHKCU(UTF8ToWide(kShortcutKey), UTF8ToWide(word), UTF8ToWide(line));
}

}  // namespace

const ShortcutStore& SettingsShortcutStore() {
  static const ShortcutStore store{ReadFromSettings, WriteToSettings};
  return store;
}

#pragma once
#include <string>

// Where the command shortcuts c1 ... c9 keep their lines: the "mem" key of
// the per-user settings store, one text value per shortcut word.

struct ShortcutStore {
  // True with the value when it exists (an empty value counts as none for
  // the caller to decide).
  bool (*read)(const std::string& word, std::string* line);
  bool (*write)(const std::string& word, const std::string& line);
};

// The store in use: the settings store unless a test put another in place.
const ShortcutStore& CurrentShortcutStore();
// Replaces the store (tests); null puts the settings store back.
void SetShortcutStore(const ShortcutStore* store);

// The settings store's registry-style key of the shortcuts.
inline constexpr const char* kShortcutKey = "Software\\Corvantis\\mem";

#pragma once
#include "shell/shortcut_store.hpp"

// The shortcuts' store in the per-user settings store ("mem" key).
const ShortcutStore& SettingsShortcutStore();

/*
 * Chooses which ShortcutStore callers get: the one set with SetShortcutStore while that pointer is
 * non-null, and the settings store otherwise. The pointer is not owned, so a store passed in must
 * stay alive while it is set.
 */
#include "shell/shortcut_store.hpp"

#include "shell/shortcut_store_settings.hpp"

namespace {
const ShortcutStore* g_store = nullptr;
}  // namespace

const ShortcutStore& CurrentShortcutStore() {
  return g_store != nullptr ? *g_store : SettingsShortcutStore();
}

void SetShortcutStore(const ShortcutStore* store) {
  g_store = store;
}

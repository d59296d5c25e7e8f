/*
 * Keeps one process-wide map from file path to the snapshot last read or written, guarded by a
 * single mutex. Snapshots are shared through shared_ptr, so an entry that RememberSnapshot
 * replaces or ForgetSnapshots removes stays alive for any caller still holding it.
 */
#include "platform/store_cache.hpp"

#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

std::mutex g_mutex;

std::unordered_map<std::string, std::shared_ptr<const StoreSnapshot>>& Snapshots() {
  // The map is allocated once and never freed, so it is still there for calls made late in the
  // program's exit.
  static auto* snapshots =
      new std::unordered_map<std::string, std::shared_ptr<const StoreSnapshot>>();
  return *snapshots;
}

}  // namespace

std::shared_ptr<const StoreSnapshot> CachedSnapshot(const std::string& path) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  const auto found = Snapshots().find(path);
  return found == Snapshots().end() ? nullptr : found->second;
}

void RememberSnapshot(const std::string& path, std::shared_ptr<const StoreSnapshot> snapshot) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  Snapshots()[path] = std::move(snapshot);
}

void ForgetSnapshots(const std::string& path) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  const std::string sub_keys = path + ".";
  for (auto it = Snapshots().begin(); it != Snapshots().end();) {
    // For path "a", the keys "a" and "a.b" match and "ab" does not.
    const bool match = it->first == path || it->first.compare(0, sub_keys.size(), sub_keys) == 0;
    it = match ? Snapshots().erase(it) : std::next(it);
  }
}

}  // namespace platform

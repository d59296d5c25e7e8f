#include "selftest/filesystem_path_tables.hpp"

// One row per line: every row reports its own line when its check fails.
// clang-format off
namespace {

// input, filename, root_name, root_path, root_directory, relative_path,
// parent_path, is_absolute.
const FilesystemPathRow kPaths[] = {
  {"", "", "", "", "", "", "", false, __LINE__},
  {"/", "/", "", "/", "/", "", "", true, __LINE__},
  {"c:", "c:", "", "", "", "c:", "", false, __LINE__},
  {"c", "c", "", "", "", "c", "", false, __LINE__},
  {"\\", "\\", "", "", "", "\\", "", false, __LINE__},
  {"/a", "a", "", "/", "/", "a", "/", true, __LINE__},
  {"a/", ".", "", "", "", "a/", "a", false, __LINE__},
  {"/name", "name", "", "/", "/", "name", "/", true, __LINE__},
  {"/name/", ".", "", "/", "/", "name/", "/name", true, __LINE__},
  {"a\\b/c:d/", ".", "", "", "", "a\\b/c:d/", "a\\b/c:d", false, __LINE__},
  {"//server/share/", ".", "//server", "//server/", "/", "share/", "//server/share", true, __LINE__},
  {"//server", "//server", "//server", "//server", "", "", "", false, __LINE__},
};

// The native and generic texts keep the input; making the path preferred
// changes nothing where '/' is the only separator.
const PathTextCheck kTextChecks[] = {
  {9, PathTextCheckKind::kIsAbsolute, nullptr, __LINE__},
  {9, PathTextCheckKind::kGenericString, "/name/", __LINE__},
  {9, PathTextCheckKind::kString, "/name/", __LINE__},
  {10, PathTextCheckKind::kParentText, "a\\b/c:d", __LINE__},
  {10, PathTextCheckKind::kIsAbsolute, nullptr, __LINE__},
  {10, PathTextCheckKind::kGenericString, "a\\b/c:d/", __LINE__},
  {10, PathTextCheckKind::kString, "a\\b/c:d/", __LINE__},
  {10, PathTextCheckKind::kMakePreferred, nullptr, __LINE__},
  {10, PathTextCheckKind::kGenericString, "a\\b/c:d/", __LINE__},
  {10, PathTextCheckKind::kString, "a\\b/c:d/", __LINE__},
  {11, PathTextCheckKind::kParentText, "//server/share", __LINE__},
  {11, PathTextCheckKind::kIsAbsolute, nullptr, __LINE__},
  {11, PathTextCheckKind::kGenericString, "//server/share/", __LINE__},
  {11, PathTextCheckKind::kString, "//server/share/", __LINE__},
  {11, PathTextCheckKind::kMakePreferred, nullptr, __LINE__},
  {11, PathTextCheckKind::kGenericString, "//server/share/", __LINE__},
  {11, PathTextCheckKind::kString, "//server/share/", __LINE__},
  {12, PathTextCheckKind::kParentText, "", __LINE__},
  {12, PathTextCheckKind::kIsAbsolute, nullptr, __LINE__},
  {12, PathTextCheckKind::kGenericString, "//server", __LINE__},
  {12, PathTextCheckKind::kString, "//server", __LINE__},
};

}  // namespace
// clang-format on

std::span<const FilesystemPathRow> FilesystemPathRows() {
  return kPaths;
}
std::span<const PathTextCheck> PathTextChecks() {
  return kTextChecks;
}

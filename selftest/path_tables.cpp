/*
 * Holds the fixed expectation rows for the path checks and hands each table out as a span. Every
 * row records __LINE__, so a failing check names the source line of its own row; one row per line
 * keeps that line unique. The arrays have static storage in an unnamed namespace, so the returned
 * spans stay valid for the whole program.
 */
#include "selftest/path_tables.hpp"

// One row per line: every row reports its own line when its check fails.
// clang-format off
namespace {

// resolve_path(input, false, false) == result. Rows 32 and 37 are the same
// check made twice; both count.
const ResolvePathRow kForwardSlashResolve[] = {
  {"/", "/", __LINE__},
  {"", "", __LINE__},
  {"\\", "/", __LINE__},
  {"..", "", __LINE__},
  {"/..", "/", __LINE__},
  {"/../", "/", __LINE__},
  {"../", "", __LINE__},
  {"/specchars../", "/specchars../", __LINE__},
  {"/specchars/../", "/", __LINE__},
  {"/specchars/../////", "/", __LINE__},
  {"/specchars/////", "/specchars/", __LINE__},
  {"specchars/////", "specchars/", __LINE__},
  {"specchars", "specchars", __LINE__},
  {"///////specchars", "/specchars", __LINE__},
  {"///////specchars//////////..///////.//////", "/", __LINE__},
  {"/specchars/../tarvel", "/tarvel", __LINE__},
  {"/specchars/../tarvel/..", "/", __LINE__},
  {"specchars/../tarvel/..", "", __LINE__},
  {"specchars/../tarvel/../", "", __LINE__},
  {"specchars/../tarvel/../.", "", __LINE__},
  {"specchars/../tarvel/.././", "", __LINE__},
  {"./specchars/../tarvel/.././", "", __LINE__},
  {"/./specchars/../tarvel/.././", "/", __LINE__},
  {"/.\\specchars\\../tarvel/..\\./", "/", __LINE__},
  {"\\\\", "//", __LINE__},
  {"////", "/", __LINE__},
  {"\\//", "/", __LINE__},
  {"./specchars/*.png", "specchars/*.png", __LINE__},
  {"./specchars/*.png/", "specchars/*.png/", __LINE__},
  {"../specchars/*.png", "specchars/*.png", __LINE__},
  {"/../specchars/*.png", "/specchars/*.png", __LINE__},
  {"specchars/../*.png", "*.png", __LINE__},
  {"../*.png", "*.png", __LINE__},
  {"*.png", "*.png", __LINE__},
  {"*.png/", "*.png/", __LINE__},
  {"/specchars/../*.png", "/*.png", __LINE__},
  {"specchars/../*.png", "*.png", __LINE__},
  {"/specchars/*.png", "/specchars/*.png", __LINE__},
  {"\\specchars/*.png", "/specchars/*.png", __LINE__},
  {"/specchars\\*.png", "/specchars/*.png", __LINE__},
};

// resolve_path(input, true, false) == result. Rows 23 and 24 repeat.
const ResolvePathRow kBackslashResolve[] = {
  {"\\", "\\", __LINE__},
  {"", "", __LINE__},
  {"/", "\\", __LINE__},
  {"..", "", __LINE__},
  {"\\..", "\\", __LINE__},
  {"/../", "\\", __LINE__},
  {"..\\", "", __LINE__},
  {"\\specchars..\\", "\\specchars..\\", __LINE__},
  {"\\specchars\\..\\", "\\", __LINE__},
  {"\\specchars\\..\\\\\\\\\\", "\\", __LINE__},
  {"\\specchars\\\\\\\\\\", "\\specchars\\", __LINE__},
  {"specchars\\\\\\\\\\", "specchars\\", __LINE__},
  {"specchars", "specchars", __LINE__},
  {"\\\\\\\\\\\\\\specchars", "\\specchars", __LINE__},
  {"\\\\\\\\\\\\\\specchars\\\\\\\\\\\\\\\\\\\\..\\\\\\\\\\\\\\.\\\\\\\\\\\\", "\\", __LINE__},
  {"\\specchars\\..\\tarvel", "\\tarvel", __LINE__},
  {"\\specchars\\..\\tarvel\\..", "\\", __LINE__},
  {"specchars\\..\\tarvel\\..", "", __LINE__},
  {"specchars\\..\\tarvel\\..\\", "", __LINE__},
  {"specchars\\..\\tarvel\\..\\.", "", __LINE__},
  {"specchars\\..\\tarvel\\..\\.\\", "", __LINE__},
  {".\\specchars\\..\\tarvel\\..\\.\\", "", __LINE__},
  {"\\.\\specchars\\..\\tarvel\\..\\.\\", "\\", __LINE__},
  {"\\.\\specchars\\..\\tarvel\\..\\.\\", "\\", __LINE__},
  {"\\\\", "\\\\", __LINE__},
  {"\\\\\\\\", "\\", __LINE__},
  {"\\\\\\", "\\", __LINE__},
  {".\\specchars\\*.png", "specchars\\*.png", __LINE__},
  {".\\specchars\\*.png\\", "specchars\\*.png\\", __LINE__},
  {"..\\specchars\\*.png", "specchars\\*.png", __LINE__},
  {"\\..\\specchars\\*.png", "\\specchars\\*.png", __LINE__},
  {"specchars\\..\\*.png", "*.png", __LINE__},
  {"..\\*.png", "*.png", __LINE__},
  {"*.png", "*.png", __LINE__},
  {"*.png\\", "*.png\\", __LINE__},
  {"\\specchars\\..\\*.png", "\\*.png", __LINE__},
  {"specchars\\..\\*.png", "*.png", __LINE__},
  {"\\specchars\\*.png", "\\specchars\\*.png", __LINE__},
  {"\\specchars/*.png", "\\specchars\\*.png", __LINE__},
  {"/specchars\\*.png", "\\specchars\\*.png", __LINE__},
  {"..\\..\\..\\..\\..\\..\\..\\*.png", "*.png", __LINE__},
  {"\\..\\..\\..\\..\\..\\..\\..\\*.png", "\\*.png", __LINE__},
  {"c:\\..\\..\\..\\..\\..\\..\\..\\*.png", "c:\\*.png", __LINE__},
  {"\\\\UNC\\share\\*.png", "\\\\UNC\\share\\*.png", __LINE__},
  {"\\\\UNC\\share\\..\\tarvel\\*.png", "\\\\UNC\\tarvel\\*.png", __LINE__},
};

// append_path_and_resolve(base, tail, backslashes, keep_last_part) == result.
// Rows 17 and 18 repeat.
const AppendPathRow kAppendPath[] = {
  {"specchars", "tarvel", false, false, "specchars/tarvel", __LINE__},
  {"specchars/", "tarvel", false, false, "specchars/tarvel", __LINE__},
  {"specchars", "/tarvel", false, false, "specchars/tarvel", __LINE__},
  {"specchars", "\\tarvel", false, false, "specchars/tarvel", __LINE__},
  {"specchars\\", "\\tarvel", false, false, "specchars/tarvel", __LINE__},
  {"specchars\\", "../tarvel", false, false, "tarvel", __LINE__},
  {"specchars/", "../tarvel", false, false, "tarvel", __LINE__},
  {"/specchars", "../tarvel", false, false, "/tarvel", __LINE__},
  {"/specchars/", "../tarvel", false, false, "/tarvel", __LINE__},
  {"/specchars/", "../../../../../tarvel", false, false, "/tarvel", __LINE__},
  {"/specchars/", "./././././tarvel", false, false, "/specchars/tarvel", __LINE__},
  {"/specchars/", "/../tarvel", false, false, "/tarvel", __LINE__},
  {"/specchars/", "/../tarvel/", false, false, "/tarvel/", __LINE__},
  {"/specchars/", "/../tarvel/../ordune/", false, false, "/ordune/", __LINE__},
  {"specchars", "tarvel", true, false, "specchars\\tarvel", __LINE__},
  {"specchars\\", "tarvel", true, false, "specchars\\tarvel", __LINE__},
  {"specchars", "\\tarvel", true, false, "specchars\\tarvel", __LINE__},
  {"specchars", "\\tarvel", true, false, "specchars\\tarvel", __LINE__},
  {"specchars\\", "\\tarvel", true, false, "specchars\\tarvel", __LINE__},
  {"specchars\\", "..\\tarvel", true, false, "tarvel", __LINE__},
  {"specchars/", "..\\tarvel", true, false, "tarvel", __LINE__},
  {"\\specchars", "../tarvel", true, false, "\\tarvel", __LINE__},
  {"\\specchars\\", "..\\tarvel", true, false, "\\tarvel", __LINE__},
  {"\\specchars\\", "..\\..\\..\\..\\..\\tarvel", true, false, "\\tarvel", __LINE__},
  {"\\specchars\\", ".\\.\\.\\.\\.\\tarvel", true, false, "\\specchars\\tarvel", __LINE__},
  {"\\specchars\\", "\\..\\tarvel", true, false, "\\tarvel", __LINE__},
  {"\\specchars\\", "\\..\\tarvel/", true, false, "\\tarvel\\", __LINE__},
  {"/specchars/", "\\..\\tarvel\\..\\ordune\\", true, false, "\\ordune\\", __LINE__},
  {"c:\\specchars\\", "*.png", true, false, "c:\\specchars\\*.png", __LINE__},
  {"c:\\specchars", "*.png", true, false, "c:\\specchars\\*.png", __LINE__},
  {"c:\\", "*.png", true, false, "c:\\*.png", __LINE__},
  {"c:", "*.png", true, false, "c:\\*.png", __LINE__},
  {"c:\\specchars\\test\\", "../*.png", true, false, "c:\\specchars\\*.png", __LINE__},
  {"c:\\specchars\\test\\", "/*.png", true, false, "c:\\specchars\\test\\*.png", __LINE__},
  {"/", "..", false, false, "/", __LINE__},
  {"c:\\specchars\\test\\", "..\\..\\..\\..\\..\\*.png", true, false, "c:\\*.png", __LINE__},
  {"c:\\specchars\\test\\", "..\\..\\..\\..\\..\\tarvel/*.png", true, false, "c:\\tarvel\\*.png", __LINE__},
  {"c:specchars\\test\\", "..\\..\\..\\..\\..\\tarvel/*.png", true, false, "c:tarvel\\*.png", __LINE__},
  {"c:specchars\\test\\", "..\\*.png", true, false, "c:specchars\\*.png", __LINE__},
  {"\\\\UNC\\share", "..\\*.png", true, false, "\\\\UNC\\*.png", __LINE__},
  {"\\\\UNC\\share", "..\\..\\*.png", true, false, "\\\\UNC\\*.png", __LINE__},
  {"\\\\UNC\\share/", "\\.png", true, true, "//UNC/share/\\.png", __LINE__},
  {"\\\\UNC\\share/", "\\.png", false, true, "//UNC/share/\\.png", __LINE__},
};

// MergeS3Components(first, second, third) == result.
const MergeS3Row kMergeS3[] = {
  {"a", "b", "c", "a/b/c", __LINE__},
  {"/a", "/b", "/c", "a/b/c", __LINE__},
  {"/a/", "/b", "/c/", "a/b/c", __LINE__},
  {"/a/", "/b/", "/c//", "a/b/c/", __LINE__},
  {"/a/", "", "/c", "a/c", __LINE__},
  {"/a", "", "/c", "a/c", __LINE__},
  {"/a", "", "c", "a/c", __LINE__},
  {"/a", "b", "", "a/b", __LINE__},
  {"/a", "b/", "/", "a/b", __LINE__},
  {"a/", "/b", "", "a/b", __LINE__},
  {"", "", "/c", "c", __LINE__},
  {"", "/b/", "c", "b/c", __LINE__},
  {"", "/b/", "/c", "b/c", __LINE__},
};

// SubtractPath(path, base) == result.
const SubtractPathRow kSubtractPath[] = {
  {"c:\\path\\subfolder\\", "c:\\path\\", "subfolder\\", __LINE__},
  {"c:\\path\\subfolder", "c:\\path\\", "subfolder", __LINE__},
  {"c:\\pathsubfolder", "c:\\path\\", "c:\\pathsubfolder", __LINE__},
  {"c:\\pathsubfolder", "c:\\path", "subfolder", __LINE__},
  {"c:\\c:\\path", "c:\\path", "c:\\c:\\path", __LINE__},
  {"//SERVER/SHARE/FOLDER/", "//SERVER/SHARE", "/FOLDER/", __LINE__},
  {"c:\\Path\\subfolder\\", "c:\\patH\\", "subfolder\\", __LINE__},
  {"c:\\path\\subfoldeR", "c:\\PATH\\", "subfoldeR", __LINE__},
};

}  // namespace
// clang-format on

std::span<const ResolvePathRow> ForwardSlashResolveRows() {
  // Among other things, the rows require that runs of separators collapse to one ("////" gives
  // "/") while a leading pair of backslashes becomes "//". A ".." above the root stays at "/"
  // ("/.." gives "/"), and one above a relative start is dropped (".." gives ""). Either slash in
  // the input comes out as '/' ("\\" gives "/").
  return kForwardSlashResolve;
}
std::span<const ResolvePathRow> BackslashResolveRows() {
  // Mirrors the forward table with '\' results, then adds cases of its own. A drive prefix stops
  // ".." from climbing ("c:\..\..\*.png" ends as "c:\*.png"). A start of
  // "\\UNC\share\..\tarvel\*.png" keeps the server part while ".." removes the share, giving
  // "\\UNC\tarvel\*.png".
  return kBackslashResolve;
}
std::span<const AppendPathRow> AppendPathRows() {
  return kAppendPath;
}
std::span<const MergeS3Row> MergeS3Rows() {
  // Leading separators and empty parts vanish: ("/a", "", "/c") gives "a/c" and ("", "", "/c")
  // gives "c". Only one row keeps a trailing '/', the one whose third part is "/c//"; the third
  // part "/c/" in the row before leaves none.
  return kMergeS3;
}
std::span<const SubtractPathRow> SubtractPathRows() {
  // The rows require the base to be removed as a prefix, matched without regard to case
  // ("c:\Path\subfolder\" minus "c:\patH\" gives "subfolder\"). A path that does not start with
  // the base comes back unchanged, as "c:\c:\path" does. The base need not end at a separator:
  // "c:\pathsubfolder" minus "c:\path" gives "subfolder".
  return kSubtractPath;
}

/*
 * Prints the put command's selection report in colour: first the lists the show flags ask for,
 * then a count line with total size for uploads, purge candidates, local-delete candidates and
 * excluded files, then the file-selection time. Each count line's hint is shown only when its list
 * was not printed. The return value tells the caller whether the run has any work left.
 */
#include "upload/put_selection_report.hpp"

#include "foundation/display_text.hpp"
#include "foundation/file_sizes.hpp"
#include "foundation/size_format.hpp"
#include "platform/console_color.hpp"
#include "platform/console_print.hpp"
#include "shell/command_timer.hpp"

namespace {

constexpr int kColorBrightCyan = 11;
constexpr int kColorYellow = 14;
constexpr int kColorWhiteOnRed = 71;

std::string Size(uint64_t bytes) {
  return FormatSize(static_cast<int64_t>(bytes));
}

void Colored(int color, const std::string& text) {
  platform::SetConsoleColor(color);
  platform::ConsolePrintf("%S", text.c_str());
  // The colour goes back to white after every coloured piece, so the plain text printed next is
  // not tinted.
  platform::SetConsoleColor(platform::kColorWhite);
}

void ListFiles(const std::vector<std::string>& files) {
  for (const std::string& path : files) {
    uint64_t size = 0;
    // A file whose size cannot be read is still listed, by its path alone without a size.
    if (TryGetFileSize(path, size)) {
      platform::ConsolePrintf(":: %S (%s)\n", DisplayText(path).c_str(), Size(size).c_str());
    } else {
      platform::ConsolePrintf(":: %S\n", DisplayText(path).c_str());
    }
  }
}

// A list is printed only when its show flag is set and the list is not empty; the purge list shows
// S3 keys, while the other two show local paths.
void PrintLists(const PUT_SETTINGS& s, const LocalScanResult& scan) {
  if (s.show_files && !scan.files.empty()) {
    Colored(platform::kColorBrightGreen, "Selected Files to Upload: ");
    platform::ConsolePrintf("\n");
    ListFiles(scan.files);
  }
  if (s.show_delete && !scan.purge.empty()) {
    Colored(kColorYellow, "Files to Delete from S3: ");
    platform::ConsolePrintf("\n");
    for (const AWS_S3_Object& object : scan.purge) {
      platform::ConsolePrintf(":: %S\n", DisplayText(object.Key).c_str());
    }
  }
  if (s.show_local_delete && !scan.local_delete.empty()) {
    Colored(kColorYellow, "Selected *Local* Files to Delete: ");
    platform::ConsolePrintf("\n");
    ListFiles(scan.local_delete);
  }
}

// The label is plain, the count is coloured, and the hint follows on the same line before the
// newline.
void PrintCount(const char* label, int color, const std::string& count, bool hint_wanted,
                const char* hint) {
  platform::ConsolePrintf("%s", label);
  Colored(color, count);
  if (hint_wanted) platform::ConsolePrintf("%s", hint);
  platform::ConsolePrintf("\n");
}

}  // namespace

bool PrintSelectionReport(const PUT_SETTINGS& s, const LocalScanResult& scan) {
  PrintLists(s, scan);
  PrintCount(
      "Selected Files to Upload: ", platform::kColorBrightGreen,
      std::to_string(scan.files.size()) + " (" + FormatSizeWithBytes(scan.selected_bytes) + ")",
      !s.show_files, " - Use [-showfiles] to list files.");
  // The move warning appears only when there is at least one file to upload.
  if (s.move && !scan.files.empty()) {
    Colored(kColorWhiteOnRed,
            "[-move] local files will be deleted after being successfully uploaded.");
    platform::ConsolePrintf("\n");
  }
  // With -purge the count line is printed even when it is zero, so the user sees that nothing will
  // be deleted.
  if (s.purge) {
    PrintCount("Selected Files to Delete from S3 (-purge): ", kColorWhiteOnRed,
               std::to_string(scan.purge.size()) + " (" + Size(scan.purge_bytes) + ")",
               !s.show_delete, " - Use [-showdelete] to list S3 files to delete.");
  }
  if (s.local_delete) {
    PrintCount(
        "Selected *Local* Files to Delete (-localdelete): ", kColorWhiteOnRed,
        std::to_string(scan.local_delete.size()) + " (" + Size(scan.local_delete_bytes) + ")",
        !s.show_local_delete, " - Use [-showlocaldelete] to list local files to delete.");
  }
  if (scan.excluded_count != 0) {
    PrintCount("Excluded Files (local): ", kColorBrightCyan,
               std::to_string(scan.excluded_count) + " (" + Size(scan.excluded_bytes) + ")", false,
               "");
  }
  PrintElapsedTime("File Selection", false, false, false);
  // Purge or local-delete candidates count as work only when their flag is on. For example, -purge
  // with 3 S3 objects and no files to upload still returns true, but the same 3 objects without
  // -purge return false.
  const bool nothing = scan.files.empty() && !(s.purge && !scan.purge.empty()) &&
                       !(s.local_delete && !scan.local_delete.empty());
  return !nothing;
}

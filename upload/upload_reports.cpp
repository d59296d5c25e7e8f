/*
 * Prints a put's end reports and delete-step counts, each in its own colour and back to white
 * afterwards. It also deletes local files for -move and -localdelete and counts them in an
 * AWS_Statistics. PrintNameList and PrintCount hold the shared colouring, and PrintDeleteReport
 * serves both the move and local-delete reports with only the label changed.
 * DeleteLocalFileIfUnchanged reads the file's stamp again and only then hands over to
 * DeleteLocalFile, which counts a file already gone as deleted.
 */
#include "upload/upload_reports.hpp"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "foundation/display_text.hpp"
#include "foundation/file_sizes.hpp"
#include "foundation/size_format.hpp"
#include "platform/console_color.hpp"
#include "platform/console_print.hpp"
#include "platform/system_error_codes.hpp"

namespace {

constexpr int kColorBrightBlue = 9;
constexpr int kColorBrightCyan = 11;
constexpr int kColorYellow = 14;
constexpr int kColorWhiteOnRed = 71;

// An empty list prints nothing, not even its title. Names go through DisplayText and are printed
// with %S.
void PrintNameList(int color, const char* title, const std::vector<std::string>& names) {
  if (names.empty()) return;
  platform::SetConsoleColor(color);
  platform::ConsolePrintf("%s (%zu):\n", title, names.size());
  for (const std::string& name : names) {
    platform::ConsolePrintf("%S\n", DisplayText(name).c_str());
  }
  platform::SetConsoleColor(platform::kColorWhite);
}

void PrintCount(int color, const std::string& text) {
  platform::SetConsoleColor(color);
  platform::ConsolePrintf("%S", text.c_str());
  platform::SetConsoleColor(platform::kColorWhite);
}

// Prints the deleted count with its bytes, then " of " and the candidates. The error and skipped
// lines appear only when their counts are non-zero.
void PrintDeleteReport(const char* label, const AWS_StatisticsData& s, uint32_t candidates) {
  platform::ConsolePrintf("%s", label);
  PrintCount(kColorWhiteOnRed, std::to_string(s.completed_files) + " (" +
                                   FormatSize(static_cast<int64_t>(s.transferred_bytes)) + ")");
  platform::ConsolePrintf(" of %u\n", candidates);
  if (s.failed_files != 0) {
    platform::ConsolePrintf("Delete errors: ");
    PrintCount(platform::kColorBrightRed, std::to_string(s.failed_files));
    platform::ConsolePrintf("\n");
  }
  if (s.skipped_files != 0) {
    platform::ConsolePrintf("Delete skipped: ");
    PrintCount(kColorBrightCyan, std::to_string(s.skipped_files));
    platform::ConsolePrintf("\n");
  }
}

}  // namespace

// Each line is the name, then "(u of t parts uploaded)" only when the error has a part total, then
// " - " and the text if there is one. For example, parts 2 of 5 gives "name (2 of 5 parts
// uploaded) - text".
void PrintUploadErrors(const AWS_StatisticsData& s) {
  if (s.errors.empty()) return;
  platform::SetConsoleColor(platform::kColorBrightRed);
  platform::ConsolePrintf("Errors (%zu):\n", s.errors.size());
  for (const AWS_StatisticsError& error : s.errors) {
    std::string line = error.name;
    if (error.parts_total != 0) {
      line += " (" + std::to_string(error.parts_uploaded) + " of " +
              std::to_string(error.parts_total) + " parts uploaded)";
    }
    if (!error.error_text.empty()) line += " - " + error.error_text;
    platform::ConsolePrintf("%S\n", DisplayText(line).c_str());
  }
  platform::SetConsoleColor(platform::kColorWhite);
}

void PrintUploadDuplicated(const AWS_StatisticsData& s) {
  PrintNameList(kColorYellow, "Files that were duplicated instead of uploaded", s.duplicated_names);
}

void PrintUploadSkipped(const AWS_StatisticsData& s) {
  PrintNameList(kColorBrightBlue, "Skipped", s.skipped_names);
}

void PrintUploadWarnings(const AWS_StatisticsData& s) {
  PrintNameList(kColorYellow, "Warnings", s.warnings);
}

// Unlike the move and local reports, this one has no candidate count, and its error line also
// shows the failed bytes.
void PrintPurgeReport(const AWS_StatisticsData& s) {
  platform::ConsolePrintf("Deleted files from S3 (-purge): ");
  PrintCount(kColorWhiteOnRed, std::to_string(s.completed_files) + " (" +
                                   FormatSize(static_cast<int64_t>(s.transferred_bytes)) + ")");
  platform::ConsolePrintf("\n");
  if (s.failed_files != 0) {
    platform::ConsolePrintf("Delete errors: ");
    PrintCount(platform::kColorBrightRed, std::to_string(s.failed_files) + " (" +
                                              FormatSize(static_cast<int64_t>(s.failed_bytes)) +
                                              ")");
    platform::ConsolePrintf("\n");
  }
}

void PrintMoveReport(const AWS_StatisticsData& s, uint32_t candidates) {
  PrintDeleteReport("Deleted successfully uploaded files (-move): ", s, candidates);
}

void PrintLocalDeleteReport(const AWS_StatisticsData& s, uint32_t candidates) {
  PrintDeleteReport("Deleted *local* files (-localdelete): ", s, candidates);
}

bool DeleteLocalFile(const std::string& path, AWS_Statistics& statistics) {
  uint64_t size = 0;
  // ENOENT stands until a call below replaces it.
  int error_number = ENOENT;
  if (TryGetFileSize(path, size)) {
    error_number = ::unlink(path.c_str()) == 0 ? 0 : errno;
  } else {
    // A path that still exists but yields no file size is given EISDIR and fails. A path that is
    // gone gets access's errno and counts as deleted.
    error_number = ::access(path.c_str(), F_OK) == 0 ? EISDIR : errno;
  }
  // A file already gone (or a folder on its path gone) is as good as deleted.
  if (error_number == 0 || error_number == ENOENT || error_number == ENOTDIR) {
    // No line end is printed; the caller finishes the line. The size stays 0 for a file that was
    // already gone.
    platform::ConsolePrintf("Deleted %S (%s)", DisplayText(path).c_str(),
                            FormatSize(static_cast<int64_t>(size)).c_str());
    statistics.AddCompleted(size);
    return true;
  }
  platform::SetConsoleColor(platform::kColorBrightRed);
  platform::ConsolePrintf("Error deleting %S - %S", DisplayText(path).c_str(),
                          platform::SystemErrorText(error_number).c_str());
  platform::SetConsoleColor(platform::kColorWhite);
  // The failure is counted with the size read and no error text; the system's text goes only to
  // the console.
  statistics.AddError(path, size, "", 0, 0);
  return false;
}

bool DeleteLocalFileIfUnchanged(const std::string& path, const LocalFileStamp& stamp,
                                AWS_Statistics& statistics) {
  const LocalFileStamp now = ReadLocalFileStamp(path);
  // A stamp that can't be read now (the file is gone, say) doesn't stop the delete:
  // DeleteLocalFile then decides whether it counts as deleted.
  if (!now.valid || now == stamp) return DeleteLocalFile(path, statistics);
  platform::SetConsoleColor(kColorYellow);
  platform::ConsolePrintf("Not deleted %S - the file has changed since it was selected",
                          DisplayText(path).c_str());
  platform::SetConsoleColor(platform::kColorWhite);
  // The skipped bytes are the file's current size, not the size in the selection's stamp.
  statistics.AddSkipped(path, static_cast<uint64_t>(now.size));
  return false;
}

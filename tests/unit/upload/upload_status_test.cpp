/*
 * Captures the exact text printed by the status block, the report lists and the local-delete
 * helpers, and checks the statistics counters that the deletes move. Running builds a mid-upload
 * snapshot with every field set, while the first-byte test uses an almost empty one. Between them
 * they show which lines and fields are printed only when their counts are not zero. The delete
 * tests use real temporary paths to cover a missing file, a folder, and a file changed after its
 * stamp was read.
 */
#include "upload/upload_status.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "upload/upload_reports.hpp"

namespace {

std::string Captured(const std::function<void()>& print) {
  testing::internal::CaptureStdout();
  print();
  return testing::internal::GetCapturedStdout();
}

// Every counter is non-zero so that each optional line and field of the block shows. Sizes are in
// bytes and ticks in milliseconds.
AWS_StatisticsData Running() {
  AWS_StatisticsData s;
  s.running_threads = 3;
  s.files_to_do = 10;
  s.completed_files = 4;
  s.skipped_files = 1;
  s.skipped_bytes = 2048;
  s.failed_files = 1;
  s.failed_bytes = 1048576;
  s.bytes_to_do = 10485760;
  s.transferred_bytes = 5242880;
  s.bytes_sent = 5242880;
  s.average_rate = 1048576;
  s.start_tick = 1000;
  s.network_retries = 2;
  s.parts_to_do = 6;
  s.completed_parts = 2;
  s.failed_parts = 1;
  s.warnings = {"w"};
  s.duplicated_files = 2;
  s.rate_window.AddSample(5242880, 60000);
  return s;
}

}  // namespace

TEST(UploadStatus, BlockOfARunningUpload) {
  const std::string dashes(78, '-');
  // ET is 66000 minus the start tick of 1000, giving 65000 ms, printed as 0h 01m 05s. The 5 MiB
  // transferred out of 10 MiB to do gives the 50%.
  EXPECT_EQ(Captured([] { PrintUploadStatus(Running(), 66000); }),
            dashes +
                "\n"
                "Threads: 3 - Transf.: 5MB (1024KB/sec) ET: 0h 01m 05s (0h 00m 03s left)\n"
                "Current Bandwidth: 512KB/sec (4MB left) - Temporary Network Errors: 2\n"
                "Compl. Parts: 2 of 6 - In Progress: 3 - Err: 1\n"
                "Compl. Files: 4 of 10 (5MB of 10MB) (50%) - Skip: 1 (2KB) - Err: 1 (1024KB) - "
                "Warn: 1\n"
                "Files that were duplicated instead of uploaded: 2\n");
}

TEST(UploadStatus, BlockBeforeTheFirstByte) {
  AWS_StatisticsData s;
  s.files_to_do = 2;
  const std::string dashes(78, '-');
  // With every count at zero, the block leaves out the parts line, the network error count, the
  // warning count, the time left and the duplicated line.
  EXPECT_EQ(Captured([&] { PrintUploadStatus(s, 5000); }),
            dashes +
                "\n"
                "Threads: 0 - Transf.: 0B (0B/sec) ET: 0h 00m 00s\n"
                "Current Bandwidth: 0B/sec (0B left)\n"
                "Compl. Files: 0 of 2 (0B of 0B) - Skip: 0 - Err: 0\n");
}

TEST(UploadReports, ErrorsWithPartCountsAndTheOtherLists) {
  AWS_StatisticsData s;
  // The second error has no parts, so its line carries no part count.
  s.errors.push_back({"/d/a.bin", 2, 5, "com_err:42 - request aborted"});
  s.errors.push_back({"/d/b.txt", 0, 0, "400 - InvalidArgument - "});
  s.skipped_names = {"/d/c"};
  s.duplicated_names = {"k/d"};
  EXPECT_EQ(Captured([&] {
              PrintUploadDuplicated(s);
              PrintUploadSkipped(s);
              // There are no warnings, so this call adds nothing to the expected text, not even a
              // heading.
              PrintUploadWarnings(s);
              PrintUploadErrors(s);
            }),
            "Files that were duplicated instead of uploaded (1):\nk/d\n"
            "Skipped (1):\n/d/c\n"
            "Errors (2):\n"
            "/d/a.bin (2 of 5 parts uploaded) - com_err:42 - request aborted\n"
            "/d/b.txt - 400 - InvalidArgument - \n");
}

TEST(UploadReports, DeleteReports) {
  AWS_StatisticsData s;
  s.completed_files = 3;
  s.transferred_bytes = 3072;
  s.failed_files = 1;
  s.failed_bytes = 10;
  s.skipped_files = 2;
  // 3072 bytes print as 3KB. The purge report has no skipped line, while the move and local-delete
  // reports take the count of selected files, 6, and also print the skips.
  EXPECT_EQ(Captured([&] {
              PrintPurgeReport(s);
              PrintMoveReport(s, 6);
              PrintLocalDeleteReport(s, 6);
            }),
            "Deleted files from S3 (-purge): 3 (3KB)\n"
            "Delete errors: 1 (10B)\n"
            "Deleted successfully uploaded files (-move): 3 (3KB) of 6\n"
            "Delete errors: 1\n"
            "Delete skipped: 2\n"
            "Deleted *local* files (-localdelete): 3 (3KB) of 6\n"
            "Delete errors: 1\n"
            "Delete skipped: 2\n");
}

TEST(UploadReports, FileAlreadyGoneCountsAsDeleted) {
  AWS_Statistics statistics;
  // The folder does not exist, so nothing can be lost. The call books it as a completed delete of
  // 0 bytes.
  EXPECT_EQ(Captured([&] { DeleteLocalFile("/tmp/corvantis-gone/x.txt", statistics); }),
            "Deleted /tmp/corvantis-gone/x.txt (0B)");
  EXPECT_EQ(statistics.Snapshot().completed_files, 1u);
}

TEST(UploadReports, FolderIsNotDeleted) {
  AWS_Statistics statistics;
  // A folder is refused and booked as a failed delete. Only the start of the message is checked,
  // since the text after the prefix is not fixed here.
  const std::string text = Captured([&] { DeleteLocalFile("/tmp", statistics); });
  EXPECT_EQ(text.rfind("Error deleting /tmp - ", 0), 0u) << text;
  EXPECT_EQ(statistics.Snapshot().failed_files, 1u);
}

TEST(UploadReports, FileChangedSinceItsStampIsKept) {
  char folder[] = "/tmp/corvantis-stamp-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/f";
  // The fopen mode chooses the change: "w" truncates, "r+" overwrites in place and "a" appends.
  const auto write = [&](const char* text, const char* mode) {
    FILE* file = std::fopen(path.c_str(), mode);
    std::fputs(text, file);
    std::fclose(file);
  };
  // Each way a file can change while it is uploaded: written to in place,
  // appended to, replaced by another file of the same size.
  const std::vector<std::function<void()>> changes = {
      [&] {
        // The first change keeps the size but writes new bytes. The modification time is then set
        // to a fixed later time, with the access time left alone, so the change shows even if the
        // rewrite falls in the same second as the stamp.
        write("xyz", "r+");
        const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
        utimensat(AT_FDCWD, path.c_str(), later, 0);
      },
      [&] { write("more", "a"); },
      [&] {
        // The replacement has the same three bytes and is renamed over the path, so size and
        // content alone would not reveal the change.
        const std::string other = path + ".new";
        FILE* file = std::fopen(other.c_str(), "w");
        std::fputs("abc", file);
        std::fclose(file);
        std::rename(other.c_str(), path.c_str());
      }};
  for (const auto& change : changes) {
    // Each round starts again from the same three bytes and reads the stamp before the change is
    // made.
    write("abc", "w");
    const LocalFileStamp stamp = ReadLocalFileStamp(path);
    change();
    AWS_Statistics statistics;
    EXPECT_EQ(Captured([&] { DeleteLocalFileIfUnchanged(path, stamp, statistics); }),
              "Not deleted " + path + " - the file has changed since it was selected");
    EXPECT_EQ(statistics.Snapshot().skipped_files, 1u);
    // The changed file must still exist after the refusal.
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
  }
  // A stamp read after the last change matches, so the file is deleted and its 3 bytes are
  // reported.
  const LocalFileStamp stamp = ReadLocalFileStamp(path);
  AWS_Statistics statistics;
  EXPECT_EQ(Captured([&] { DeleteLocalFileIfUnchanged(path, stamp, statistics); }),
            "Deleted " + path + " (3B)");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  // Gone meanwhile: nothing is lost, so it counts as deleted.
  EXPECT_EQ(Captured([&] { DeleteLocalFileIfUnchanged(path, stamp, statistics); }),
            "Deleted " + path + " (0B)");
  // The same statistics are used for both calls, so the deleted file and the file already gone
  // make two completed deletes.
  EXPECT_EQ(statistics.Snapshot().completed_files, 2u);
  rmdir(folder);
}

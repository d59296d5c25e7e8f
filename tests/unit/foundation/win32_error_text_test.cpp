/*
 * Checks the Windows error texts: the built-in table, the fixed text for codes it lacks, and the
 * mapping of errno values to Windows codes and to the system's own messages. The last test,
 * outside the unnamed namespace, checks the system text and the Windows code side by side for each
 * errno.
 */
#include "foundation/win32_error_text.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/system_error_codes.hpp"

namespace {

TEST(Win32ErrorText, TableRows) {
  // Each row is read twice, straight from the table and through GetWin32ErrorText with both flags
  // true, and both reads must give the same text.
  const struct {
    uint32_t code;
    const char* text;
  } rows[] = {
      {0, "The operation completed successfully."},
      {1, "Incorrect function."},
      {2, "The system cannot find the file specified."},
      {3, "The system cannot find the path specified."},
      {5, "Access is denied."},
      {32, "The process cannot access the file because it is being used by another process."},
      {80, "The file exists."},
      {87, "The parameter is incorrect."},
      {112, "There is not enough space on the disk."},
      {183, "Cannot create a file when that file already exists."},
      {193, "%1 is not a valid Win32 application."},
      {487, "Attempt to access invalid address."},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(GetWin32ErrorTextFromTable(row.code), row.text) << row.code;
    EXPECT_EQ(GetWin32ErrorText(row.code, true, true), row.text) << row.code;
  }
}

TEST(Win32ErrorText, TableHoldsExactlyTheListedCodes) {
  int rows = 0;
  // Counts table hits among codes 0 to 999, so a row added or dropped changes the 217. The listed
  // gaps include 486 and 488, which sit around row 487.
  for (uint32_t code = 0; code < 1000; ++code) {
    if (!GetWin32ErrorTextFromTable(code).empty()) ++rows;
  }
  EXPECT_EQ(rows, 217);
  for (uint32_t code : {35u, 37u, 40u, 49u, 73u, 163u, 204u, 486u, 488u, 500u}) {
    EXPECT_EQ(GetWin32ErrorTextFromTable(code), "") << code;
  }
}

TEST(Win32ErrorText, CodeWithoutMessageGetsFixedText) {
  // Codes with no row, and code 2 when the second argument is false, all give this single text.
  const std::string fixed = "The specified resource language ID cannot be found in the image file.";
  EXPECT_EQ(GetWin32ErrorText(35), fixed);
  EXPECT_EQ(GetWin32ErrorText(1450), fixed);
  EXPECT_EQ(GetWin32ErrorText(2, false, true), fixed);
}

TEST(Win32ErrorText, ErrnoMapsToNearestWindowsText) {
  const struct {
    int error_number;
    const char* text;
  } rows[] = {
      {ENOENT, "The system cannot find the file specified."},
      {ENOTDIR, "The system cannot find the path specified."},
      {EACCES, "Access is denied."},
      {EEXIST, "The file exists."},
      {ENOSPC, "There is not enough space on the disk."},
      {ENOTEMPTY, "The directory is not empty."},
      {ENAMETOOLONG, "The filename or extension is too long."},
  };
  for (const auto& row : rows) {
    // Each errno goes through its Windows code to that code's table text, e.g. ENOENT to 2.
    EXPECT_EQ(GetWin32ErrorText(platform::Win32ErrorFromErrno(row.error_number)), row.text);
  }
  EXPECT_EQ(platform::Win32ErrorFromErrno(0), 0u);
  // LastWin32Error follows errno, so ENOENT set here must give 2.
  errno = ENOENT;
  EXPECT_EQ(platform::LastWin32Error(), 2u);
}

TEST(Win32ErrorText, ErrnoWithoutNearCodeGetsSystemText) {
  // ELOOP has no near Windows code. Its mapped code must give the system message for ELOOP marked
  // with kErrnoCodeFlag, found here by a phrase of it.
  const std::string text = GetWin32ErrorText(platform::Win32ErrorFromErrno(ELOOP));
  EXPECT_EQ(text, platform::SystemMessageForCode(platform::kErrnoCodeFlag | ELOOP));
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.find("symbolic links"), std::string::npos);
}

}  // namespace

// A local failure is told in the system's words, with the nearest Windows
// code kept for the file_err:N that goes with it.
TEST(Win32ErrorText, LocalErrorsAreToldInTheSystemsWords) {
  const struct {
    int error_number;
    const char* text;
    uint32_t code;
  } rows[] = {
      {ENOENT, "No such file or directory", 2},
      {EACCES, "Permission denied", 5},
      {EISDIR, "Is a directory", 5},
      {ENOSPC, "No space left on device", 112},
      {platform::kNotRegularFile, "not a regular file", 87},
  };
  // EISDIR shares code 5 with EACCES, and kNotRegularFile, a value of the platform's own, gets its
  // own text and code 87.
  for (const auto& row : rows) {
    EXPECT_EQ(platform::SystemErrorText(row.error_number), row.text) << row.error_number;
    EXPECT_EQ(platform::Win32ErrorFromErrno(row.error_number), row.code) << row.error_number;
  }
}

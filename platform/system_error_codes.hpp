#pragma once
#include <cstdint>
#include <string>

// Local-file failures are reported in the system's own words (strerror:
// "No such file or directory", "Permission denied"). Where a number goes with
// the text (file_err:N of a failed upload), it stays the nearest Windows code
// of the error number, as the program has always shown; an errno without a
// near code is carried as kErrnoCodeFlag | errno.
namespace platform {

inline constexpr uint32_t kErrnoCodeFlag = 0x20000000u;

// The program's own cause of a refused open: the path names no regular file
// (a FIFO, a device, a socket), which is never opened for its bytes. Its
// number lies above every errno; its code is that of an invalid parameter.
inline constexpr int kNotRegularFile = 0x10000;

// The text for an error number: the system's (strerror), or for
// kNotRegularFile the program's own, "not a regular file".
std::string SystemErrorText(int error_number);

// The Windows code nearest to the POSIX error number (0 gives 0).
uint32_t Win32ErrorFromErrno(int error_number);

// The code of the current errno, read at once after a failing call.
uint32_t LastWin32Error();

// The code for a failed open or create of path: a missing file is code 2,
// while a missing folder on the way to it is code 3, as Windows tells them.
uint32_t Win32ErrorForPath(int error_number, const std::string& path);

// The system's message for a code that carries an errno; empty for others.
std::string SystemMessageForCode(uint32_t code);

}  // namespace platform

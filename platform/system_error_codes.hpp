#pragma once
#include <cstdint>
#include <string>

// Local-file failures are reported with the program's table of Windows error
// texts. These map the POSIX error numbers onto the nearest Windows code so
// that the table's text is printed. An errno without a near code is carried
// as kErrnoCodeFlag | errno, whose text is the system's own (strerror).
namespace platform {

inline constexpr uint32_t kErrnoCodeFlag = 0x20000000u;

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

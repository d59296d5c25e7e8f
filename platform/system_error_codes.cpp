/*
 * Turns POSIX error numbers into the Windows-style codes the program reports, and into message
 * text. Known errnos map through a fixed table. Any other nonzero errno is carried as
 * kErrnoCodeFlag ORed with the number, and SystemMessageForCode gets its text back by stripping
 * that flag.
 */
#include "platform/system_error_codes.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
struct ErrnoRow {
  int error_number;
  uint32_t win32_code;
};

// The Windows codes that a file, folder or process call reports for the same
// cause.
constexpr ErrnoRow kErrnoRows[] = {
    {ENOENT, 2},   {ENOTDIR, 3},      {EMFILE, 4},         {ENFILE, 4},   {EACCES, 5},
    {EPERM, 5},    {EISDIR, 5},       {EBADF, 6},          {ENOMEM, 8},   {ENOEXEC, 11},
    {EXDEV, 17},   {EROFS, 19},       {ENODEV, 20},        {ENXIO, 20},   {EBUSY, 32},
    {ETXTBSY, 32}, {EWOULDBLOCK, 33}, {ENOTSUP, 50},       {EEXIST, 80},  {EINVAL, 87},
    {EPIPE, 109},  {ENOSPC, 112},     {EDQUOT, 112},       {ENOSYS, 120}, {ECHILD, 128},
    {ESPIPE, 132}, {ENOTEMPTY, 145},  {ENAMETOOLONG, 206}, {EFBIG, 223},  {ETIMEDOUT, 258},
};
}  // namespace

uint32_t Win32ErrorFromErrno(int error_number) {
  if (error_number == 0) return 0;
  // kNotRegularFile is not in the table and takes the code of EINVAL.
  if (error_number == kNotRegularFile) return Win32ErrorFromErrno(EINVAL);
  for (const ErrnoRow& row : kErrnoRows)
    if (row.error_number == error_number) return row.win32_code;
  // For example, an errno of 1000, which is absent from the table, becomes 0x200003E8.
  return kErrnoCodeFlag | static_cast<uint32_t>(error_number);
}

uint32_t LastWin32Error() {
  return Win32ErrorFromErrno(errno);
}

uint32_t Win32ErrorForPath(int error_number, const std::string& path) {
  if (error_number != ENOENT) return Win32ErrorFromErrno(error_number);
  const std::size_t slash = path.find_last_of('/');
  // A path with no slash, or only a leading one, has no parent folder to check, so it counts as a
  // missing file.
  if (slash == std::string::npos || slash == 0) return 2;
  struct stat info {};
  const bool folder_there =
      stat(path.substr(0, slash).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  // The parent is checked now, after the failure; 3 is returned when the parent is absent or is
  // not a folder.
  return folder_there ? 2 : 3;
}

std::string SystemErrorText(int error_number) {
  if (error_number == kNotRegularFile) return "not a regular file";
  char buffer[256] = {};
  // The GNU form returns the text, which need not be in the buffer.
  const char* text = strerror_r(error_number, buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : std::string();
}

std::string SystemMessageForCode(uint32_t code) {
  if ((code & kErrnoCodeFlag) == 0) return {};
  return SystemErrorText(static_cast<int>(code & ~kErrnoCodeFlag));
}

}  // namespace platform

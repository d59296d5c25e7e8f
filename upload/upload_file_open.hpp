#pragma once
#include <cstdint>
#include <string>

// Opens a local file for reading its bytes into an upload. Only a regular
// file is opened (a link to one is followed): a FIFO or device is refused
// without waiting on it. Returns the descriptor, or -1 with the errno in
// error_number (EISDIR for a folder, platform::kNotRegularFile for anything
// else that is not a regular file).
int OpenFileForUpload(const std::string& path, int& error_number);

// The size of an open file, or -1 when it cannot be read.
int64_t OpenFileSize(int fd);

// The MD5 of the open file's bytes, from its current position, as 32
// hexadecimal digits; false with the errno in error_number.
bool OpenFileMD5(int fd, std::string& md5, int& error_number);

// The MD5 of the file's bytes as 32 hexadecimal digits; "" when it cannot be
// opened or read.
std::string FileMD5(const std::string& path);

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

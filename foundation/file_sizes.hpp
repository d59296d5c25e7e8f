#pragma once
#include <cstdint>
#include <string>

// Sizes of local files (UTF-8 paths).

// The size of a regular file; false when it cannot be read (no such file, a
// folder).
bool TryGetFileSize(const std::string& path, uint64_t& size);

// The size, or 0 when it cannot be read.
uint64_t GetFileSizeOrZero(const std::string& path);

// The size from the file's attributes (0 for a folder), or -1 when they
// cannot be read.
int64_t GetFileSizeByPath(const std::string& path);

// Moves an open file's position to offset bytes from its start.
bool SeekFile(int fd, uint64_t offset);

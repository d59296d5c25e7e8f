#pragma once
#include <cstdint>
#include <string>

// What identifies one state of a local file: the file itself (device and
// inode), its size and its modification time to the nanosecond. A file whose
// stamp is still the one read before its upload began holds the bytes that
// were uploaded (or checked against S3), so deleting it loses nothing.
struct LocalFileStamp {
  bool valid = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_seconds = 0;
  int64_t modified_nanoseconds = 0;

  bool operator==(const LocalFileStamp&) const = default;
};

// The file's stamp now (links followed); an invalid stamp with errno set
// when the file cannot be read.
LocalFileStamp ReadLocalFileStamp(const std::string& path);

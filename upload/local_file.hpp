#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "upload/local_file_stamp.hpp"

// One selected local file: its path (UTF-8) and its last-write time in
// seconds since 1970 (UTC), read when it was selected, with the stamp read
// at the same moment.
struct LOCAL_FILE {
  std::string Path;
  int64_t LastWriteTime = 0;
  LocalFileStamp Stamp;
};

// Paths compared piece by piece between the '/' separators, so that a folder's
// files stay together ("a/b" before "a-c").
bool LocalPathLess(const std::string& a, const std::string& b);

struct LocalFileOrder {
  bool operator()(const LOCAL_FILE& a, const LOCAL_FILE& b) const {
    return LocalPathLess(a.Path, b.Path);
  }
};

using LocalFileSet = std::set<LOCAL_FILE, LocalFileOrder>;

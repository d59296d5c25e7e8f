#pragma once
#include <span>

// The fixed rows of the path checks of the test command, each with the
// source line it is written on (the line a failed check reports). Values are
// the exact characters: Windows forms stay, as they test text logic only.

struct ResolvePathRow {
  const char* input;
  const char* result;
  int line;
};

struct AppendPathRow {
  const char* base;
  const char* tail;
  bool backslashes;
  bool keep_last_part;
  const char* result;
  int line;
};

struct MergeS3Row {
  const char* first;
  const char* second;
  const char* third;
  const char* result;
  int line;
};

struct SubtractPathRow {
  const char* path;
  const char* base;
  const char* result;
  int line;
};

// resolve_path with '/' results (40 rows) and with '\' results (45 rows).
std::span<const ResolvePathRow> ForwardSlashResolveRows();
std::span<const ResolvePathRow> BackslashResolveRows();
// append_path_and_resolve (43 rows).
std::span<const AppendPathRow> AppendPathRows();
// MergeS3Components (13 rows).
std::span<const MergeS3Row> MergeS3Rows();
// SubtractPath (8 rows).
std::span<const SubtractPathRow> SubtractPathRows();

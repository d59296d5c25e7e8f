#pragma once
#include <span>

// How the native path type of the filesystem library takes paths apart on
// this system (POSIX grammar: only '/' separates; ':' and '\' are plain name
// characters; "//name" is a root name). Parts are compared as exact text.

struct FilesystemPathRow {
  const char* input;
  const char* filename;
  const char* root_name;
  const char* root_path;
  const char* root_directory;
  const char* relative_path;
  const char* parent_path;
  bool is_absolute;
  int line;
};

enum class PathTextCheckKind {
  kIsAbsolute,     // is_absolute() equals the row's value
  kParentText,     // parent_path().string() equals expected
  kGenericString,  // generic_string() equals expected
  kString,         // string() equals expected
  kMakePreferred,  // make_preferred() on the path; no check
};

// A step after the six part checks of one row (row numbers from 1). Rows
// without steps end with their is_absolute check.
struct PathTextCheck {
  int row;
  PathTextCheckKind kind;
  const char* expected;
  int line;
};

// The twelve paths with their six parts and absoluteness.
std::span<const FilesystemPathRow> FilesystemPathRows();
// The text checks of rows 9 to 12, in order.
std::span<const PathTextCheck> PathTextChecks();

#pragma once
#include <string>

// What the LOCAL_FILES argument of put names, as a folder to look in and a
// rule for the names there. Local paths follow POSIX rules: only '/'
// separates; '\' and ':' are ordinary characters of a name.
struct LocalSource {
  std::string folder;          // absolute, ends with '/': the base of the relative paths
  std::string pattern;         // the name pattern, "*" for a whole folder
  bool wildcard = false;       // the pattern has '*' or '?' (case-insensitive match)
  bool named_in_tree = false;  // -s with a plain name: files of exactly that name in the tree
  bool single_file = false;    // one named file: no folder is read
};

// Resolves the source against the current folder. With -r the source is a
// regular expression for names in the current folder. A plain name that
// does not exist is an error (with -s it is a name to look for in the tree
// instead). A relative source while the current folder cannot be read is
// an error too, never a path below "/". False with the path and the reason.
bool ResolveLocalSource(const std::string& source, bool subfolders, bool regex, LocalSource& out,
                        std::string& error_path, std::string& error_text);

// The current folder; false with errno when it cannot be read (removed
// while the program runs, for one).
bool CurrentLocalFolder(std::string& folder);

// The system's text for an errno ("No such file or directory").
std::string LocalErrorText(int error_number);

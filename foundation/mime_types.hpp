#pragma once
#include <cstddef>
#include <map>
#include <string>

// Content types by file-name extension ("." and lower-case letters), filled
// once at start-up and only read afterwards, so look-ups need no lock.
extern std::map<std::string, std::string> g_MimeTypeMap;

// Stores every built-in pair; filling twice leaves the same table.
void FillMimeTypeMap();

// The number of built-in pairs.
std::size_t MimeTypeRowCount();

// The content type for the text from the last "." of the name (a path is
// fine): the entry written exactly so when there is one, else the entry for
// the extension with A-Z lowered; empty when there is neither.
std::string GetMimeType(const std::string& file_name);

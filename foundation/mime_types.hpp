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

// The content type for the text after the last "." of the name (a path is
// fine), compared with its letter case; empty when there is none.
std::string GetMimeType(const std::string& file_name);

#pragma once
#include <string>
#include <utility>
#include <vector>

// The versions of the libraries the program runs with, read from each library
// at run time where the library can tell (curl, OpenSSL, Crypto++, Poco,
// muParserX) and from its headers where it cannot (curlpp, Boost).
// Each entry is a label padded for the libversions table and the version.
std::vector<std::pair<std::string, std::string>> LibraryVersions();

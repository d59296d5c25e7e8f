#pragma once
#include <cstddef>
#include <string>

// Standard Base64 (A-Z a-z 0-9 + /, '=' padding). A line feed follows every
// 64 output characters except at the very end, so digests (at most 32 bytes)
// never hold one. An empty input, or a failure of the library, gives "".
std::string Base64Encode(const unsigned char* bytes, std::size_t length);

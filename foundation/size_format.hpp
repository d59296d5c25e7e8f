#pragma once
#include <cstdint>
#include <string>

// Sizes for the console: "1.5KB", "117.74MB" (two decimals at most, trailing
// zeros dropped), "1023B" below 1024.
std::string FormatSize(int64_t bytes);

// FormatSize and the exact count: "1.5KB = 1536B"; below 1024 just "1023B".
std::string FormatSizeWithBytes(uint64_t bytes);

std::string UInt64ToString(uint64_t number);

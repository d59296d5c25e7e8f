/*
 * Turns byte counts into short text in the largest binary unit the count exceeds; Scaled keeps at
 * most two decimals. FormatSizeWithBytes appends the exact count after an equals sign.
 */
#include "foundation/size_format.hpp"

#include <cmath>
#include <cstdio>

namespace {

constexpr int64_t kKB = 1024;
constexpr int64_t kMB = kKB * 1024;
constexpr int64_t kGB = kMB * 1024;

// Two decimals, with trailing zeros and a trailing point dropped ("%g" with
// the digits before the point and two more).
std::string Scaled(int64_t bytes, int64_t unit, const char* suffix) {
  const double value = static_cast<double>(bytes) / static_cast<double>(unit);
  // The significant digits are the integer digits plus two: 117.74 has floor(log10) 2, giving 5
  // digits and "117.74"; 1.5 gets 3 digits, and %g prints "1.5".
  const int digits = static_cast<int>(std::floor(std::log10(value))) + 3;
  char text[64];
  std::snprintf(text, sizeof text, "%.*g%s", digits, value, suffix);
  return text;
}

}  // namespace

std::string FormatSize(int64_t bytes) {
  // The tests are strict, so exactly 1024 prints "1024B", not "1KB".
  if (bytes > kGB) return Scaled(bytes, kGB, "GB");
  if (bytes > kMB) return Scaled(bytes, kMB, "MB");
  if (bytes > kKB) return Scaled(bytes, kKB, "KB");
  return std::to_string(bytes) + "B";
}

std::string FormatSizeWithBytes(uint64_t bytes) {
  if (bytes < 1024) return UInt64ToString(bytes) + "B";
  // Only the scaled part is clamped to INT64_MAX; the exact count is printed in full.
  const auto clamped = static_cast<int64_t>(bytes > INT64_MAX ? INT64_MAX : bytes);
  return FormatSize(clamped) + " = " + UInt64ToString(bytes) + "B";
}

std::string UInt64ToString(uint64_t number) {
  return std::to_string(number);
}

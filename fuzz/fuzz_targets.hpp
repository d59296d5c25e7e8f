#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The fuzz entry points: each takes one input of any bytes and must neither
// crash nor break the invariant it checks (a broken invariant traps). They
// run under libFuzzer in the clang build and, in every build, over the seed
// corpus (fuzz/corpus/NAME/) as part of the test suite.

int FuzzXmlReplies(const uint8_t* data, size_t size);
int FuzzStoreFormat(const uint8_t* data, size_t size);
int FuzzCommandLine(const uint8_t* data, size_t size);
int FuzzTimeTexts(const uint8_t* data, size_t size);
int FuzzPathHelpers(const uint8_t* data, size_t size);
int FuzzHeaderCallback(const uint8_t* data, size_t size);

struct FuzzTarget {
  const char* name;  // also the folder of its corpus
  int (*entry)(const uint8_t* data, size_t size);
};

inline constexpr FuzzTarget kFuzzTargets[] = {
    {"xml_replies", FuzzXmlReplies},   {"store_format", FuzzStoreFormat},
    {"command_line", FuzzCommandLine}, {"time_texts", FuzzTimeTexts},
    {"path_helpers", FuzzPathHelpers}, {"header_callback", FuzzHeaderCallback},
};

// Stops the run where an invariant does not hold, in every build.
inline void FuzzCheck(bool holds) {
  if (!holds) __builtin_trap();
}

// Part `index` of the input cut at its zero bytes ("" past the last part).
inline std::string FuzzPart(const uint8_t* data, size_t size, size_t index) {
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  for (size_t part = 0; part < index; ++part) {
    while (start < size && text[start] != '\0') ++start;
    if (start == size) return std::string();
    ++start;
  }
  size_t end = start;
  while (end < size && text[end] != '\0') ++end;
  return std::string(text + start, end - start);
}

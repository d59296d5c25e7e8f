#pragma once
#include <cstddef>

// Buffer converters between UTF-16 and UTF-8 with the conversion rules and
// result codes of the Unicode Consortium's reference conversion code. Each
// converts from a source range into a target range as far as it can and
// stops at the first problem; what was converted before it stays in the
// target.

enum ConversionResult : int {
  conversionOK = 0,     // the whole source was converted
  sourceExhausted = 1,  // the source ends inside a multi-unit sequence
  targetExhausted = 2,  // the next character does not fit into the target
  sourceIllegal = 3,    // an ill-formed sequence was met
};

// 0 is strict; any other value is lenient (lone surrogates pass).
enum ConversionFlags : int { strictConversion = 0, lenientConversion = 1 };

// UTF-16 units to UTF-8 bytes. When written is given it receives the number
// of bytes stored.
int EncodeUTF16AsUTF8(const char16_t* source_start, const char16_t* source_end, char* target_start,
                      char* target_end, int flags, std::size_t* written = nullptr);

// UTF-8 bytes to UTF-16 units. When written is given it receives the number
// of units stored.
int DecodeUTF8ToUTF16(const char* source_start, const char* source_end, char16_t* target_start,
                      char16_t* target_end, int flags, std::size_t* written = nullptr);

// Whether the length bytes at source form one well-formed UTF-8 sequence.
bool IsLegalUTF8(const unsigned char* source, int length);

#pragma once
#include <cstdint>
#include <string>

// The C library's lenient number reading with the 32-bit ranges the settings
// have always had (long is wider here): leading blanks and a sign are
// accepted, reading stops at the first character that does not belong to the
// number, no digits give 0, and a value out of range saturates.

// As wcstol/atol into 32 bits (base 10 or 16; 0 picks by prefix).
int32_t ParseLong32(const std::wstring& text, int base = 10);
int32_t ParseLong32(const std::string& text, int base = 10);
// As wcstoul into 32 bits; a negative number is negated in 32 bits ("-1" is 4294967295).
uint32_t ParseULong32(const std::wstring& text, int base = 0);

#pragma once
#include <span>

// The fixed rows of the header-value, HTTP-date and protocol checks of the
// test command, each with the source line it is written on.

struct CommaValueRow {
  const wchar_t* text;
  const wchar_t* key;
  const wchar_t* result;
  int line;
};

// written is nullptr where the date must not read: the value read is then
// the not-a-date-time value.
struct HttpDateRow {
  const char* read;
  const char* written;
  int line;
};

struct ProtocolRow {
  const char* input;
  const char* result;
  int line;
};

// ExtractValueFromCommaSeparatedString (12 rows).
std::span<const CommaValueRow> CommaValueRows();
// HTTP_Date_2_PTime then PTime_2_HTTP_Date (12 rows).
std::span<const HttpDateRow> HttpDateRows();
// NormalizeProtocol (8 rows).
std::span<const ProtocolRow> ProtocolRows();

#pragma once
#include <cstddef>
#include <cstdint>

// The text crash report: UTF-16 little-endian without a byte-order mark,
// lines ended by CR LF. Everything here is async-signal-safe (fixed buffers,
// write() only), because it runs inside a fatal-signal handler.

struct CrashFacts {
  uint32_t code = 0;          // the exception code the crash is reported as
  const char* name = "";      // its name
  uintptr_t address = 0;      // the instruction address, 0 when unknown
  bool module_found = false;  // module, section and offset are filled
  char module[512] = {};
  unsigned section = 0;
  uintptr_t offset = 0;
};

// The code and name a fatal signal is reported as (Windows' exception codes,
// so that reports read the same everywhere).
void DescribeSignal(int signal_number, int signal_code, CrashFacts* facts);

// Writes the whole report to the open file; false when a write failed.
bool WriteCrashReport(int fd, const CrashFacts& facts);

// A fixed-size text builder that never allocates.
class CrashText {
 public:
  CrashText& Add(const char* text);
  // Upper-case hexadecimal, padded with zeros to at least `digits`.
  CrashText& AddHex(uint64_t value, int digits);
  const char* c_str() const { return buffer_; }
  size_t size() const { return used_; }
  void Clear();

 private:
  char buffer_[1024] = {};
  size_t used_ = 0;
};

// Writes a UTF-8 text to the file as UTF-16LE; false when a write failed.
bool WriteUtf16Le(int fd, const char* text, size_t size);

#pragma once
#include <cstddef>
#include <cstdint>

// The text crash report: UTF-8 with LF line ends, so that cat, less and
// grep read it. Everything here is async-signal-safe (fixed buffers,
// write() only), because it runs inside a fatal-signal handler.

struct CrashFacts {
  // What ended the program: "SIGSEGV (signal 11, segmentation fault), code
  // SEGV_MAPERR (1)", or an exception that nothing caught.
  char cause[512] = {};
  uintptr_t address = 0;      // the instruction address, 0 when unknown
  bool module_found = false;  // module, section and offset are filled
  char module[512] = {};
  unsigned section = 0;
  uintptr_t offset = 0;
};

// Names a fatal signal and its si_code in facts->cause.
void DescribeSignal(int signal_number, int signal_code, CrashFacts* facts);

// Names an exception that nothing caught in facts->cause: its type and its
// message when it has them (either may be null).
void DescribeUncaughtException(const char* type, const char* message, CrashFacts* facts);

// Writes the whole report to the open file; false when a write failed.
bool WriteCrashReport(int fd, const CrashFacts& facts);

// A fixed-size text builder that never allocates.
class CrashText {
 public:
  CrashText& Add(const char* text);
  // Upper-case hexadecimal, padded with zeros to at least `digits`.
  CrashText& AddHex(uint64_t value, int digits);
  CrashText& AddDecimal(int64_t value);
  const char* c_str() const { return buffer_; }
  size_t size() const { return used_; }
  void Clear();

 private:
  char buffer_[1024] = {};
  size_t used_ = 0;
};

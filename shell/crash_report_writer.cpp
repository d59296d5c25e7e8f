/*
 * Turns crash facts into report text without using the heap. CrashText appends into a fixed buffer
 * and truncates when it is full. DescribeSignal and DescribeUncaughtException build the cause and
 * copy it into CrashFacts, and WriteCrashReport writes the report line by line through a raw file
 * descriptor. The tables name signals and their si_code values.
 */
#include "shell/crash_report_writer.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "shell/program_version.hpp"

namespace {

struct Named {
  int value;
  const char* name;
};

struct SignalNames {
  int signal_number;
  const char* name;
  const char* meaning;
};

// A signal not listed here is printed as "signal" with its number and no meaning.
constexpr SignalNames kSignals[] = {
    {SIGSEGV, "SIGSEGV", "segmentation fault"},
    {SIGBUS, "SIGBUS", "bus error"},
    {SIGFPE, "SIGFPE", "arithmetic fault"},
    {SIGILL, "SIGILL", "illegal instruction"},
    {SIGABRT, "SIGABRT", "abort"},
    {SIGTRAP, "SIGTRAP", "trace or breakpoint trap"},
    {SIGSYS, "SIGSYS", "bad system call"},
};

// si_code values that every signal may carry (sent by a process, a timer, ...).
constexpr Named kSenderCodes[] = {
    {SI_USER, "SI_USER"},
    {SI_KERNEL, "SI_KERNEL"},
    {SI_QUEUE, "SI_QUEUE"},
    {SI_TKILL, "SI_TKILL"},
};
// Per-signal code tables, consulted only for positive codes other than SI_KERNEL.
constexpr Named kSegvCodes[] = {{SEGV_MAPERR, "SEGV_MAPERR"}, {SEGV_ACCERR, "SEGV_ACCERR"}};
constexpr Named kBusCodes[] = {
    {BUS_ADRALN, "BUS_ADRALN"}, {BUS_ADRERR, "BUS_ADRERR"}, {BUS_OBJERR, "BUS_OBJERR"}};
constexpr Named kFpeCodes[] = {{FPE_INTDIV, "FPE_INTDIV"}, {FPE_INTOVF, "FPE_INTOVF"},
                               {FPE_FLTDIV, "FPE_FLTDIV"}, {FPE_FLTOVF, "FPE_FLTOVF"},
                               {FPE_FLTUND, "FPE_FLTUND"}, {FPE_FLTRES, "FPE_FLTRES"},
                               {FPE_FLTINV, "FPE_FLTINV"}, {FPE_FLTSUB, "FPE_FLTSUB"}};
constexpr Named kIllCodes[] = {{ILL_ILLOPC, "ILL_ILLOPC"}, {ILL_ILLOPN, "ILL_ILLOPN"},
                               {ILL_ILLADR, "ILL_ILLADR"}, {ILL_ILLTRP, "ILL_ILLTRP"},
                               {ILL_PRVOPC, "ILL_PRVOPC"}, {ILL_PRVREG, "ILL_PRVREG"},
                               {ILL_COPROC, "ILL_COPROC"}, {ILL_BADSTK, "ILL_BADSTK"}};
constexpr Named kTrapCodes[] = {{TRAP_BRKPT, "TRAP_BRKPT"}, {TRAP_TRACE, "TRAP_TRACE"}};

// A linear search that returns null when the value is absent, so the caller can fall back.
template <size_t N>
const char* FindName(const Named (&names)[N], int value) {
  for (const Named& entry : names) {
    if (entry.value == value) return entry.name;
  }
  return nullptr;
}

// The name of a signal's si_code. The codes of a fault are only meant as
// that signal's own when the kernel sent it (a positive code).
const char* SignalCodeName(int signal_number, int signal_code) {
  const char* name = nullptr;
  // SI_KERNEL is positive but is not a fault code, so it goes to the sender table like the codes
  // of a sending process.
  if (signal_code > 0 && signal_code != SI_KERNEL) {
    switch (signal_number) {
      case SIGSEGV:
        name = FindName(kSegvCodes, signal_code);
        break;
      case SIGBUS:
        name = FindName(kBusCodes, signal_code);
        break;
      case SIGFPE:
        name = FindName(kFpeCodes, signal_code);
        break;
      case SIGILL:
        name = FindName(kIllCodes, signal_code);
        break;
      case SIGTRAP:
        name = FindName(kTrapCodes, signal_code);
        break;
      default:
        break;
    }
  }
  // A code found in neither table gives null and is printed as a bare number.
  return name != nullptr ? name : FindName(kSenderCodes, signal_code);
}

// Copies at most sizeof cause minus one bytes and always terminates, so a long cause is cut short.
void CopyCause(const CrashText& text, CrashFacts* facts) {
  const size_t size = text.size() < sizeof facts->cause ? text.size() : sizeof facts->cause - 1;
  std::memcpy(facts->cause, text.c_str(), size);
  facts->cause[size] = '\0';
}

// Loops over partial writes; a negative return stops at once with false.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, data, size);
    if (done < 0) return false;
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

}  // namespace

CrashText& CrashText::Add(const char* text) {
  // Stops silently once only the terminator's byte is left, so the buffer is always terminated.
  for (; *text != '\0' && used_ < sizeof buffer_ - 1; ++text) buffer_[used_++] = *text;
  buffer_[used_] = '\0';
  return *this;
}

// AddHex(0x2A, 8) collects A and 2 in reverse, pads to 8 digits and gives 0000002A; the result has
// at most 16 digits.
CrashText& CrashText::AddHex(uint64_t value, int digits) {
  char reversed[17];
  int count = 0;
  do {
    reversed[count++] = "0123456789ABCDEF"[value % 16];
    value /= 16;
  } while (value != 0 && count < 16);
  while (count < digits && count < 16) reversed[count++] = '0';
  char text[17];
  for (int i = 0; i < count; ++i) text[i] = reversed[count - 1 - i];
  text[count] = '\0';
  return Add(text);
}

CrashText& CrashText::AddDecimal(int64_t value) {
  char reversed[21];
  int count = 0;
  // Negated in unsigned arithmetic, so the most negative value has a magnitude without overflow;
  // -305 gives 305, then "-305".
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  char text[22];
  int at = 0;
  if (value < 0) text[at++] = '-';
  while (count > 0) text[at++] = reversed[--count];
  text[at] = '\0';
  return Add(text);
}

void CrashText::Clear() {
  used_ = 0;
  buffer_[0] = '\0';
}

void DescribeSignal(int signal_number, int signal_code, CrashFacts* facts) {
  CrashText text;
  const SignalNames* known = nullptr;
  for (const SignalNames& entry : kSignals) {
    // Each signal number appears once, so at most one entry matches.
    if (entry.signal_number == signal_number) known = &entry;
  }
  // The result reads like "SIGFPE (signal n, arithmetic fault), code FPE_INTDIV (c)".
  text.Add(known != nullptr ? known->name : "signal").Add(" (signal ").AddDecimal(signal_number);
  if (known != nullptr) text.Add(", ").Add(known->meaning);
  text.Add("), code ");
  const char* code_name = SignalCodeName(signal_number, signal_code);
  if (code_name != nullptr) {
    text.Add(code_name).Add(" (").AddDecimal(signal_code).Add(")");
  } else {
    text.AddDecimal(signal_code);
  }
  CopyCause(text, facts);
}

void DescribeUncaughtException(const char* type, const char* message, CrashFacts* facts) {
  CrashText text;
  text.Add("uncaught exception (std::terminate)");
  if (type != nullptr && *type != '\0') text.Add(": ").Add(type);
  // For example: "uncaught exception (std::terminate): std::runtime_error: disk full".
  if (message != nullptr && *message != '\0') text.Add(": ").Add(message);
  CopyCause(text, facts);
}

bool WriteCrashReport(int fd, const CrashFacts& facts) {
  CrashText line;
  bool ok = true;
  auto emit = [&]() {
    // WriteAll comes first, so each line is still attempted after a failure, and ok stays false
    // once any line fails.
    ok = WriteAll(fd, line.c_str(), line.size()) && ok;
    line.Clear();
  };
  line.Add("//=====================================================\n");
  emit();
  line.Add("Exception report created by ").Add(kProgramNameVersion).Add("\n\n");
  emit();
  line.Add("Exception code: ").Add(facts.cause).Add("\n");
  emit();
  // The low 32 bits of the address, as 8 hex digits.
  line.Add("Fault address:  ").AddHex(facts.address & 0xFFFFFFFFu, 8).Add(" ");
  if (facts.module_found) {
    line.AddHex(facts.section, 2).Add(":").AddHex(facts.offset & 0xFFFFFFFFu, 8).Add(" ");
    line.Add(facts.module);
  } else {
    // Keeps the same field widths when no module was found.
    line.Add("00:00000000 (module unknown)");
  }
  line.Add("\n");
  emit();
  line.Add("\n");
  emit();
  return ok;
}

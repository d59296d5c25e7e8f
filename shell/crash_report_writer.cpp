#include "shell/crash_report_writer.hpp"

#include <signal.h>
#include <unistd.h>

#include "shell/program_version.hpp"

namespace {

struct CodeName {
  uint32_t code;
  const char* name;
};

constexpr CodeName kExceptionNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};

const char* ExceptionName(uint32_t code) {
  for (const CodeName& entry : kExceptionNames) {
    if (entry.code == code) return entry.name;
  }
  return "";
}

uint32_t FloatingPointCode(int signal_code) {
  switch (signal_code) {
    case FPE_INTDIV:
      return 0xC0000094;
    case FPE_INTOVF:
      return 0xC0000095;
    case FPE_FLTDIV:
      return 0xC000008E;
    case FPE_FLTOVF:
      return 0xC0000091;
    case FPE_FLTUND:
      return 0xC0000093;
    case FPE_FLTRES:
      return 0xC000008F;
    case FPE_FLTSUB:
      return 0xC000008C;
    default:
      return 0xC0000090;
  }
}

// Signals without an exception code of their own keep the signal's name;
// the code is then the signal number.
const char* SignalName(int signal_number) {
  switch (signal_number) {
    case SIGABRT:
      return "SIGABRT";
    case SIGSYS:
      return "SIGSYS";
    default:
      return "";
  }
}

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
  for (; *text != '\0' && used_ < sizeof buffer_ - 1; ++text) buffer_[used_++] = *text;
  buffer_[used_] = '\0';
  return *this;
}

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

void CrashText::Clear() {
  used_ = 0;
  buffer_[0] = '\0';
}

void DescribeSignal(int signal_number, int signal_code, CrashFacts* facts) {
  uint32_t code = static_cast<uint32_t>(signal_number);
  switch (signal_number) {
    case SIGSEGV:
      code = 0xC0000005;
      break;
    case SIGBUS:
      code = signal_code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
      break;
    case SIGILL:
      code = (signal_code == ILL_PRVOPC || signal_code == ILL_PRVREG) ? 0xC0000096 : 0xC000001D;
      break;
    case SIGFPE:
      code = FloatingPointCode(signal_code);
      break;
    case SIGTRAP:
      code = signal_code == TRAP_TRACE ? 0x80000004 : 0x80000003;
      break;
    default:
      break;
  }
  facts->code = code;
  const char* name = ExceptionName(code);
  facts->name = (*name != '\0') ? name : SignalName(signal_number);
}

bool WriteUtf16Le(int fd, const char* text, size_t size) {
  unsigned char out[2048 + 4];
  size_t used = 0;
  bool ok = true;
  for (size_t i = 0; i < size;) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0xFFFD;
    size_t length = 1;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead >> 5) == 0x6 && i + 1 < size) {
      cp = ((lead & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
      length = 2;
    } else if ((lead >> 4) == 0xE && i + 2 < size) {
      cp = ((lead & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
      length = 3;
    } else if ((lead >> 3) == 0x1E && i + 3 < size) {
      cp = ((lead & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) |
           (text[i + 3] & 0x3Fu);
      length = 4;
    }
    i += length;
    if (cp >= 0x10000) {
      const uint32_t v = cp - 0x10000;
      const uint32_t units[2] = {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)};
      for (const uint32_t unit : units) {
        out[used++] = static_cast<unsigned char>(unit & 0xFF);
        out[used++] = static_cast<unsigned char>(unit >> 8);
      }
    } else {
      out[used++] = static_cast<unsigned char>(cp & 0xFF);
      out[used++] = static_cast<unsigned char>(cp >> 8);
    }
    if (used >= 2048) {
      ok = WriteAll(fd, reinterpret_cast<const char*>(out), used) && ok;
      used = 0;
    }
  }
  return WriteAll(fd, reinterpret_cast<const char*>(out), used) && ok;
}

bool WriteCrashReport(int fd, const CrashFacts& facts) {
  CrashText line;
  bool ok = true;
  auto emit = [&]() {
    ok = WriteUtf16Le(fd, line.c_str(), line.size()) && ok;
    line.Clear();
  };
  line.Add("//=====================================================\r\n");
  emit();
  line.Add("Exception report created by ").Add(kProgramNameVersion).Add("\r\n\r\n");
  emit();
  line.Add("Exception code: ").AddHex(facts.code, 8).Add(" ").Add(facts.name).Add("\r\n");
  emit();
  line.Add("Fault address:  ").AddHex(facts.address & 0xFFFFFFFFu, 8).Add(" ");
  if (facts.module_found) {
    line.AddHex(facts.section, 2).Add(":").AddHex(facts.offset & 0xFFFFFFFFu, 8).Add(" ");
    line.Add(facts.module);
  } else {
    line.Add("00:00000000 (module unknown)");
  }
  line.Add("\r\n");
  emit();
  line.Add("\r\n");
  emit();
  return ok;
}

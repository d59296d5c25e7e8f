/*
 * Finds where a faulting instruction lies. FaultInstructionAddress takes the program counter from
 * the signal context on x86-64 and AArch64, and returns 0 elsewhere. FindFaultModule reads
 * /proc/self/maps with raw read calls into fixed buffers and passes each line to ExamineLine.
 * ExamineLine numbers consecutive mappings of the same path from 1. On the mapping that holds the
 * address, it copies that mapping's path, its number and the offset within it to the caller's
 * outputs. No heap memory is used along the way.
 */
#include "platform/fault_location.hpp"

#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

namespace platform {
namespace {

// Parses a hexadecimal number at *text, moving past it.
uintptr_t ParseHex(const char*& text) {
  uintptr_t value = 0;
  for (;; ++text) {
    const char c = *text;
    if (c >= '0' && c <= '9') {
      value = value * 16 + static_cast<uintptr_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value = value * 16 + static_cast<uintptr_t>(c - 'a' + 10);
    } else {
      return value;
    }
  }
}

struct MapsSearch {
  uintptr_t address;
  char* path;
  size_t path_size;
  unsigned* section;
  uintptr_t* offset;
  char current_path[512];
  unsigned mapping_number;
  bool found;
};

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
void ExamineLine(const char* line, MapsSearch& search) {
  const char* cursor = line;
  const uintptr_t start = ParseHex(cursor);
  if (*cursor != '-') return;
  ++cursor;
  const uintptr_t end = ParseHex(cursor);
  const char* path = std::strchr(cursor, '/');
  if (path == nullptr) path = "";
  // Mapping numbers count runs: a path equal to the previous line's adds one, and any other path
  // restarts at 1, so the third consecutive line of one library gets 3.
  if (std::strcmp(path, search.current_path) == 0) {
    ++search.mapping_number;
  } else {
    search.mapping_number = 1;
    std::strncpy(search.current_path, path, sizeof search.current_path - 1);
    search.current_path[sizeof search.current_path - 1] = '\0';
  }
  // Anonymous mappings (no '/' in the line) still reset the count but never match.
  if (search.address < start || search.address >= end || *path == '\0') return;
  std::strncpy(search.path, path, search.path_size - 1);
  search.path[search.path_size - 1] = '\0';
  *search.section = search.mapping_number;
  *search.offset = search.address - start;
  search.found = true;
}

}  // namespace

uintptr_t FaultInstructionAddress(const void* signal_context) {
  if (signal_context == nullptr) return 0;
  const auto* context = static_cast<const ucontext_t*>(signal_context);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(context->uc_mcontext.pc);
#else
  (void)context;
  return 0;
#endif
}

bool FindFaultModule(uintptr_t address, char* path, size_t path_size, unsigned* section,
                     uintptr_t* offset) {
  if (path_size == 0) return false;
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  MapsSearch search{address, path, path_size, section, offset, {}, 0, false};
  char line[1024];
  size_t used = 0;
  char buffer[4096];
  ssize_t got;
  while (!search.found && (got = read(fd, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < got && !search.found; ++i) {
      if (buffer[i] != '\n') {
        // Bytes past 1023 of a line are dropped; the line is still examined at its newline, so
        // only a long path is cut.
        if (used < sizeof line - 1) line[used++] = buffer[i];
        continue;
      }
      line[used] = '\0';
      ExamineLine(line, search);
      used = 0;
    }
  }
  close(fd);
  return search.found;
}

}  // namespace platform

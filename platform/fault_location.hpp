#pragma once
#include <cstddef>
#include <cstdint>

// Where a fatal signal happened. Both functions are async-signal-safe: they
// only read memory and call open/read/close.
namespace platform {

// The instruction address of the interrupted code from a signal handler's
// context argument; 0 when it cannot be told.
uintptr_t FaultInstructionAddress(const void* signal_context);

// Finds the mapped file holding the address in /proc/self/maps: its path
// (cut to path_size - 1 bytes), the 1-based number of the mapping among that
// file's mappings, and the offset of the address in that mapping.
bool FindFaultModule(uintptr_t address, char* path, size_t path_size, unsigned* section,
                     uintptr_t* offset);

}  // namespace platform

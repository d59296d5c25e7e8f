#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.hpp"

// libFuzzer's entry, bound to one target by the build
// (-DCORVANTIS_FUZZ_ENTRY=FuzzXmlReplies).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return CORVANTIS_FUZZ_ENTRY(data, size);
}

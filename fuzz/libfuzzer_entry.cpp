#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.hpp"

// libFuzzer's entry, bound to one target by the build
// (-DCORVANTIS_FUZZ_ENTRY=FuzzXmlReplies).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return CORVANTIS_FUZZ_ENTRY(data, size);
}

// The target's own bound on the inputs libFuzzer makes
// (-DCORVANTIS_FUZZ_MAX_LEN, 0: none), added to the command line unless it
// gives -max_len itself. libFuzzer reads its flags after this call.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  constexpr int kMaxLen = CORVANTIS_FUZZ_MAX_LEN;
  if (kMaxLen == 0) return 0;
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
  }
  static std::string flag = "-max_len=" + std::to_string(kMaxLen);
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.push_back(flag.data());
  args.push_back(nullptr);
  *argv = args.data();
  *argc += 1;
  return 0;
}

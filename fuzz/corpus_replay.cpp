#include <pthread.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.hpp"

namespace {

namespace fs = std::filesystem;

// Whether a deep input overflows the stack depends on the stack's size and
// the size of each frame (larger in a sanitizer build). The replay runs on a
// small stack, so that an input nesting past the bounds crashes it in every
// build; what the bounds let through needs a small part of it.
constexpr size_t kReplayStackBytes = size_t{1} << 20;

struct Replay {
  fs::path root;
  int failed = 0;
  int passed = 0;
};

void* ReplayAll(void* argument) {
  Replay& replay = *static_cast<Replay*>(argument);
  const fs::path& root = replay.root;
  int failed = 0;
  int passed = 0;
  for (const FuzzTarget& target : kFuzzTargets) {
    std::error_code error;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root / target.name, error)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    if (files.empty()) {
      std::fprintf(stderr, "%s: no corpus in %s\n", target.name, (root / target.name).c_str());
      ++failed;
      continue;
    }
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::string input((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      target.entry(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    std::printf("%s: %zu inputs replayed\n", target.name, files.size());
    ++passed;
  }
  replay.failed = failed;
  replay.passed = passed;
  return nullptr;
}

}  // namespace

// Feeds every file of the seed corpus (and of any crash inputs kept there)
// through its entry point, so that an input that once crashed keeps passing.
// A target whose corpus folder is missing or empty fails the run.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  Replay replay{argv[1]};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kReplayStackBytes);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, ReplayAll, &replay) != 0) return 2;
  pthread_join(thread, nullptr);
  std::printf("%d passed, %d failed\n", replay.passed, replay.failed);
  return replay.failed == 0 ? 0 : 1;
}

// MD5 and SHA-256 of a buffer and of a file, against md5sum and sha256sum on
// the same file. The file is CORVANTIS_BENCH_FILE_MB mebibytes (default 1024)
// in TMPDIR; the counter "vs_tool" is our time over the tool's (below 1 beats
// it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/hashes.hpp"

namespace {

std::size_t FileMiB() {
  const char* text = std::getenv("CORVANTIS_BENCH_FILE_MB");
  const long value = text ? std::atol(text) : 1024;
  return value > 0 ? static_cast<std::size_t>(value) : 1024;
}

// One file for the whole run, removed at exit. The name is never destroyed,
// so the exit handler can still read it.
const std::string& BenchFile() {
  static const std::string* const path = [] {
    const char* folder = std::getenv("TMPDIR");
    auto* name =
        new std::string(std::string(folder ? folder : "/tmp") + "/corvantis-hash-bench-XXXXXX");
    const int fd = ::mkstemp(name->data());
    if (fd < 0) std::abort();
    std::atexit([] { ::unlink(BenchFile().c_str()); });
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 % 251);
    for (std::size_t i = 0; i < FileMiB(); ++i) {
      if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
        std::abort();
      }
    }
    ::close(fd);
    return name;
  }();
  return *path;
}

// Seconds the system tool takes over the file (best of three).
double ToolSeconds(const char* tool) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const std::string command = std::string(tool) + " '" + BenchFile() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) return 0;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void BM_File(benchmark::State& state, bool sha256, const char* tool) {
  const double toolSeconds = ToolSeconds(tool);
  double ours = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(BenchFile().c_str(), O_RDONLY);
    unsigned char digest[kMaxDigestLength];
    benchmark::DoNotOptimize(CalculateHash(digest, nullptr, 0, fd, sha256));
    ::close(fd);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ours = std::min(ours, took.count());
  }
  const double bytes = static_cast<double>(FileMiB()) * (1 << 20);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["tool_s"] = toolSeconds;
  state.counters["ours_s"] = ours;
  state.counters["vs_tool"] = toolSeconds > 0 ? ours / toolSeconds : 0;
}

void BM_Buffer(benchmark::State& state, bool sha256) {
  const std::vector<unsigned char> buffer(static_cast<std::size_t>(state.range(0)), 0x5A);
  unsigned char digest[kMaxDigestLength];
  for (auto _ : state) {
    benchmark::DoNotOptimize(sha256 ? CalculateSHA256(digest, buffer.data(), buffer.size())
                                    : CalculateMD5(digest, buffer.data(), buffer.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(buffer.size()) * state.iterations());
}

BENCHMARK_CAPTURE(BM_File, md5, false, "md5sum")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_File, sha256, true, "sha256sum")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Buffer, md5, false)->Arg(64)->Arg(16 << 10)->Arg(16 << 20);
BENCHMARK_CAPTURE(BM_Buffer, sha256, true)->Arg(64)->Arg(16 << 10)->Arg(16 << 20);

}  // namespace

BENCHMARK_MAIN();

// Text-variable expansion of one long command line: a line of the given
// length in bytes made of short words and "<*year*>" variables, so that the
// cost per variable over a long line shows.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "shell/text_variables.hpp"

namespace {

std::string LineOf(size_t length) {
  const std::string piece = "log-<*year*><*month*>-";
  std::string line;
  line.reserve(length + piece.size());
  while (line.size() < length) line += piece;
  line.resize(length);
  return line;
}

void BM_SolveTextVariables(benchmark::State& state) {
  const std::string line = LineOf(static_cast<size_t>(state.range(0)));
  std::tm time{};
  time.tm_year = 113;
  time.tm_mon = 0;
  time.tm_mday = 9;
  std::string result;
  std::string error;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SolveTextVariables(line, &result, &error, &time));
  }
  state.SetBytesProcessed(static_cast<int64_t>(line.size()) * state.iterations());
}

BENCHMARK(BM_SolveTextVariables)
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

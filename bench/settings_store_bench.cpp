// Whole runs of the program over a settings store of many values: start,
// one command, exit. The store's "setopt" file holds the given number of
// extra text values besides the options; each run is timed from spawn to
// exit, so the figure is what a user waits for. CORVANTIS_BENCH_PROGRAM names
// another build of the program to time (an older one, to compare).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A private settings folder holding a store of `count` extra values.
class StoreHome {
 public:
  explicit StoreHome(int64_t count) {
    char pattern[] = "/tmp/corvantis-store-bench-XXXXXX";
    // Without a folder of its own the run stops: the destructor removes
    // only a folder that was made here.
    if (::mkdtemp(pattern) == nullptr) {
      std::perror("settings_store_bench: cannot make a temporary folder");
      std::exit(1);
    }
    path_ = pattern;
    std::ofstream out(path_ + "/setopt", std::ios::binary);
    out << "# Corvantis settings (type, name, value; edit with care)\n";
    out << "dword\tretry\t3\nsz\tlastregion\tus-east-1\n";
    for (int64_t i = 0; i < count; ++i) out << "sz\tvalue" << i << "\ttext of value " << i << "\n";
  }
  ~StoreHome() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Runs the program with the given command and the folder as its settings
// folder; false when it did not end with status 0.
bool RunProgram(const std::string& home, const std::string& command) {
  std::vector<std::string> env_texts = {"CORVANTIS_HOME=" + home, "NO_COLOR=1",
                                        "PATH=/usr/bin:/bin"};
  std::vector<char*> env;
  for (std::string& text : env_texts) env.push_back(text.data());
  env.push_back(nullptr);
  const char* other = std::getenv("CORVANTIS_BENCH_PROGRAM");
  std::string program = (other != nullptr && *other != '\0') ? other : CORVANTIS_PROGRAM_PATH;
  std::string exit_flag = "-exit";
  std::string line = command;
  char* argv[] = {program.data(), exit_flag.data(), line.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A start, one command and exit. With save, each run changes one option, so
// that every run also saves.
void BM_Start(benchmark::State& state, bool save) {
  const StoreHome home(state.range(0));
  int round = 0;
  for (auto _ : state) {
    const std::string command = save ? "setopt -retry:" + std::to_string(++round % 7) : "showopt";
    if (!RunProgram(home.Path(), command)) state.SkipWithError("the program failed");
  }
  state.counters["values"] = static_cast<double>(state.range(0));
}

void StoreSizes(benchmark::internal::Benchmark* runs) {
  for (const int values : {0, 1000, 20000, 100000}) runs->Arg(values);
  runs->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_Start, showopt, false)->Apply(StoreSizes);
BENCHMARK_CAPTURE(BM_Start, setopt, true)->Apply(StoreSizes);

}  // namespace

BENCHMARK_MAIN();

#include "platform/line_editor.hpp"

#include <readline/history.h>
#include <readline/readline.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/user_folders.hpp"

namespace platform {
namespace {

constexpr int kHistoryLines = 1000;
std::string g_prefill;
bool g_history_loaded = false;
HistoryFilter g_history_filter = nullptr;

int InsertPrefill() {
  if (!g_prefill.empty()) {
    rl_insert_text(g_prefill.c_str());
    g_prefill.clear();
  }
  return 0;
}

std::string HistoryFilePath() {
  const std::string folder = EnsureConfigFolder();
  return folder.empty() ? std::string() : folder + "/history";
}

void LoadHistoryOnce() {
  if (g_history_loaded) return;
  g_history_loaded = true;
  stifle_history(kHistoryLines);
  const std::string path = HistoryFilePath();
  if (!path.empty()) read_history(path.c_str());
}

void RememberLine(const std::string& line) {
  if (line.find_first_not_of(' ') == std::string::npos) return;
  if (g_history_filter != nullptr && !g_history_filter(line)) return;
  add_history(line.c_str());
  const std::string path = HistoryFilePath();
  if (path.empty()) return;
  // The history may hold lines the user typed with secrets: keep it private.
  if (write_history(path.c_str()) == 0) chmod(path.c_str(), 0600);
}

std::optional<std::string> ReadPlainLine(const std::string& prompt) {
  std::cout << prompt;
  std::cout.flush();
  std::fflush(stdout);
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

void SetHistoryFilter(HistoryFilter filter) {
  g_history_filter = filter;
}

bool PromptIsInteractive() {
  return isatty(STDIN_FILENO) == 1;
}

std::optional<std::string> ReadPromptLine(const std::string& prompt, const std::string& prefill) {
  std::cout.flush();
  std::fflush(stdout);
  if (!PromptIsInteractive()) return ReadPlainLine(prompt);
  LoadHistoryOnce();
  g_prefill = prefill;
  rl_startup_hook = InsertPrefill;
  char* raw = readline(prompt.c_str());
  rl_startup_hook = nullptr;
  if (raw == nullptr) return std::nullopt;
  std::string line(raw);
  std::free(raw);
  RememberLine(line);
  return line;
}

}  // namespace platform

#include "platform/line_editor.hpp"

#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/bounded_file_read.hpp"
#include "platform/interrupt_signals.hpp"
#include "platform/user_folders.hpp"

namespace platform {
namespace {

constexpr int kHistoryLines = 1000;
std::string g_prefill;
bool g_history_loaded = false;
HistoryFilter g_history_filter = nullptr;

// The line that readline's callback handed over.
struct EditedLine {
  bool done = false;
  bool end_of_input = false;
  std::string text;
};
EditedLine g_edited;

// Bytes read from standard input without a terminal, not yet returned.
std::string g_plain_input;
bool g_plain_input_ended = false;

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

// A history file is read whole; more than this is not a history this
// program wrote (it keeps kHistoryLines lines).
constexpr size_t kHistoryFileLimit = 16u << 20;
bool g_history_usable = true;

void LoadHistoryOnce() {
  if (g_history_loaded) return;
  g_history_loaded = true;
  stifle_history(kHistoryLines);
  const std::string path = HistoryFilePath();
  if (path.empty()) return;
  // Never opened blindly: a pipe or device at that name would block the
  // prompt, and a huge file would fill the memory.
  std::string content;
  const FileReadResult read = ReadRegularFile(path, kHistoryFileLimit, content);
  if (read.state == FileRead::kMissing) return;
  if (read.state != FileRead::kRead) {
    g_history_usable = false;
    std::fprintf(stderr, "WARNING: The history file %s cannot be used (%s).\n", path.c_str(),
                 FileReadReason(read, kHistoryFileLimit).c_str());
    return;
  }
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    if (!line.empty()) add_history(line.c_str());
    start = end + 1;
  }
}

void RememberLine(const std::string& line) {
  if (line.find_first_not_of(' ') == std::string::npos) return;
  if (g_history_filter != nullptr && !g_history_filter(line)) return;
  add_history(line.c_str());
  const std::string path = HistoryFilePath();
  if (path.empty() || !g_history_usable) return;
  // The history may hold lines the user typed with secrets: keep it private.
  if (write_history(path.c_str()) == 0) chmod(path.c_str(), 0600);
}

// What woke a wait for input.
enum class Wake { kInput, kSignal, kEnd };

// Waits until standard input has something to read or a signal of the
// interrupt layer arrived.
Wake WaitForInputOrSignal() {
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {InterruptWakeupFd(), POLLIN, 0}};
  for (;;) {
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) return Wake::kSignal;
    if (ready < 0) return Wake::kEnd;
    if (fds[1].revents != 0) {
      DrainInterruptWakeup();
      return Wake::kSignal;
    }
    if (fds[0].revents != 0) return Wake::kInput;
  }
}

void OnEditedLine(char* raw) {
  rl_callback_handler_remove();
  g_edited.done = true;
  g_edited.end_of_input = raw == nullptr;
  if (raw != nullptr) {
    g_edited.text = raw;
    std::free(raw);
  }
}

// Ctrl-C at the prompt: the line typed so far is dropped and a fresh prompt
// shown, as line editors do.
void DiscardEditedLine() {
  rl_free_line_state();
  rl_callback_sigcleanup();
  rl_replace_line("", 0);
  std::fputs("^C", rl_outstream);
  rl_crlf();
  rl_on_new_line();
  rl_redisplay();
}

std::optional<std::string> ReadEditedLine(const std::string& prompt, const std::string& prefill) {
  LoadHistoryOnce();
  g_prefill = prefill;
  g_edited = EditedLine{};
  rl_startup_hook = InsertPrefill;
  // Ctrl-C, SIGTERM and SIGHUP belong to the interrupt layer, not to readline.
  rl_catch_signals = 0;
  // Counted before the prompt shows, so that no Ctrl-C after it is missed.
  unsigned interrupts = InterruptCount();
  rl_callback_handler_install(prompt.c_str(), OnEditedLine);
  while (!g_edited.done) {
    if (EndRequested()) {
      rl_callback_handler_remove();
      rl_crlf();
      g_edited.end_of_input = true;
      break;
    }
    if (InterruptCount() != interrupts) {
      interrupts = InterruptCount();
      DiscardEditedLine();
      continue;
    }
    const Wake wake = WaitForInputOrSignal();
    if (wake == Wake::kInput) rl_callback_read_char();
    if (wake == Wake::kEnd) OnEditedLine(nullptr);
  }
  rl_startup_hook = nullptr;
  if (g_edited.end_of_input) return std::nullopt;
  RememberLine(g_edited.text);
  return g_edited.text;
}

void PrintPlainPrompt(const std::string& prompt) {
  std::cout << prompt;
  std::cout.flush();
  std::fflush(stdout);
}

// One more piece of standard input into the buffer; marks its end.
void ReadPlainInput() {
  char bytes[4096];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof(bytes));
  if (count > 0) {
    g_plain_input.append(bytes, static_cast<size_t>(count));
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    g_plain_input_ended = true;
  }
}

std::optional<std::string> TakePlainLine() {
  const size_t end = g_plain_input.find('\n');
  if (end == std::string::npos && !g_plain_input_ended) return std::nullopt;
  if (end == std::string::npos && g_plain_input.empty()) return std::nullopt;
  std::string line = g_plain_input.substr(0, end);
  g_plain_input.erase(0, end == std::string::npos ? end : end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> ReadPlainLine(const std::string& prompt) {
  // Counted before the prompt shows, so that no Ctrl-C after it is missed.
  unsigned interrupts = InterruptCount();
  PrintPlainPrompt(prompt);
  for (;;) {
    if (EndRequested()) return std::nullopt;
    if (std::optional<std::string> line = TakePlainLine()) return line;
    if (g_plain_input_ended) return std::nullopt;
    if (InterruptCount() != interrupts) {
      interrupts = InterruptCount();
      PrintPlainPrompt("\n" + prompt);
      continue;
    }
    const Wake wake = WaitForInputOrSignal();
    if (wake == Wake::kInput) ReadPlainInput();
    if (wake == Wake::kEnd) g_plain_input_ended = true;
  }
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
  return ReadEditedLine(prompt, prefill);
}

}  // namespace platform

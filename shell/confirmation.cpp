#include "shell/confirmation.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>

#include "platform/console_print.hpp"
#include "platform/key_reader.hpp"
#include "platform/line_editor.hpp"
#include "shell/c_numbers.hpp"
#include "shell/key_watcher.hpp"

namespace {

std::atomic<ConfirmOutcome> g_last_outcome{ConfirmOutcome::kNotAsked};

// How often the wait looks at the abort flag besides the key event.
constexpr auto kAbortCheckPeriod = std::chrono::milliseconds(100);

std::string QuestionText(const std::string& question, uint64_t count) {
  return platform::FormatText("%S%llu objects? [y/n] ", question.c_str(),
                              static_cast<unsigned long long>(count));
}

void PrintQuestion(const std::string& question, uint64_t count) {
  platform::ConsolePrintf("%S", QuestionText(question, count).c_str());
  // The question has no line end: a terminal shows it only once flushed.
  std::fflush(stdout);
}

}  // namespace

uint64_t ConfirmThreshold(bool flag_given, const std::string& value) {
  if (!flag_given) return 0;
  const int32_t number = ParseLong32(value);
  // A negative number is taken as the unsigned value it wraps to, as always.
  return number != 0 ? static_cast<uint64_t>(static_cast<int64_t>(number)) : UINT64_MAX;
}

bool AskYesNo(const std::string& question, uint64_t count, const std::function<int()>& next_key) {
  for (;;) {
    PrintQuestion(question, count);
    const int key = next_key();
    platform::ConsolePrintf("\n");
    if (key == 'y') return true;
    if (key == 'n' || key == platform::kKeyEscape) return false;
  }
}

int NextWatcherKey(CKeyWatcher& watcher) {
  for (;;) {
    if (watcher.EscapePressed()) return platform::kKeyEscape;
    const int key = watcher.TakeKey();
    if (key != 0) return key;
    // A key stored after TakeKey has signalled the event: the wait returns.
    watcher.GetKeyEvent().Wait(kAbortCheckPeriod);
  }
}

int ConfirmOperation(const std::string& question, uint64_t count) {
  CKeyWatcher* watcher = CKeyWatcher::Running();
  if (watcher == nullptr || !watcher->IsWatching() || !platform::PromptIsInteractive()) {
    PrintQuestion(question, count);
    platform::ConsolePrintf(
        "\nConfirming needs a terminal: use -noconfirm to go on without asking.\n");
    g_last_outcome.store(ConfirmOutcome::kNoTerminal);
    return 1;
  }
  // A key pressed before the question was asked is not its answer.
  watcher->TakeKey();
  return ConfirmWithWatcher(*watcher, question, count);
}

int ConfirmWithWatcher(CKeyWatcher& watcher, const std::string& question, uint64_t count) {
  // Output sent to a file would hide the question from whoever must answer
  // it at the terminal: it shows there as well.
  const std::string shown = QuestionText(question, count);
  const bool go_on = AskYesNo(question, count, [&watcher, &shown] {
    platform::EchoAtTerminalIfRedirected(shown);
    const int key = NextWatcherKey(watcher);
    platform::EchoAtTerminalIfRedirected("\n");
    return key;
  });
  g_last_outcome.store(go_on ? ConfirmOutcome::kConfirmed : ConfirmOutcome::kDeclined);
  return go_on ? 0 : 1;
}

ConfirmOutcome LastConfirmOutcome() {
  return g_last_outcome.load();
}

void ResetConfirmOutcome() {
  g_last_outcome.store(ConfirmOutcome::kNotAsked);
}

#pragma once
#include <optional>
#include <string>

// Reading one command line at the prompt. On a terminal this is a line editor
// with history (kept in the config folder); otherwise lines come from standard
// input as they are.
namespace platform {

// Prints the prompt and reads one line. The optional prefill is put into the
// editable line first (shortcut recall). Ctrl-C drops the line typed so far
// and shows the prompt again. Returns nothing at end of input and when the
// program was asked to end (SIGTERM, SIGHUP).
std::optional<std::string> ReadPromptLine(const std::string& prompt, const std::string& prefill);

// Decides whether a typed line may be kept in the history file (lines that
// carry secrets must not be).
using HistoryFilter = bool (*)(const std::string& line);
void SetHistoryFilter(HistoryFilter filter);

// True when standard input is a terminal, so the line editor is in use.
bool PromptIsInteractive();

}  // namespace platform

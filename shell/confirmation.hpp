#pragma once
#include <cstdint>
#include <functional>
#include <string>

class CKeyWatcher;

// Asking the user before an operation over many objects. The answer is read
// from the running command's key watcher: only a lower-case "y" goes on; "n"
// and Esc cancel; any other key asks again. Without a terminal nothing is
// waited for: the operation is cancelled and the reason is kept, so that the
// command can report that it was not carried out.

// How the last confirmation ended.
enum class ConfirmOutcome { kNotAsked, kConfirmed, kDeclined, kNoTerminal };

// The -noconfirm threshold: 0 when the flag is absent (every non-empty
// listing asks); the value when it is a number other than 0 (asks above that
// many entries); all ones (never asks) for the bare flag, 0 or text.
uint64_t ConfirmThreshold(bool flag_given, const std::string& value);

// Prints "<question><count> objects? [y/n] " and reads keys from next_key
// until "y" (true), "n" or Esc (false); a line end follows every key.
// next_key returns a key code, or platform::kKeyEscape once Esc was pressed.
bool AskYesNo(const std::string& question, uint64_t count, const std::function<int()>& next_key);

// The next key that the watcher reads, waiting as long as it takes; Esc (or
// Ctrl-C) gives platform::kKeyEscape.
int NextWatcherKey(CKeyWatcher& watcher);

// Asks through this watcher (which reads a terminal) and records the
// outcome: 0 to go on, 1 to cancel. A key stored before is the first answer.
int ConfirmWithWatcher(CKeyWatcher& watcher, const std::string& question, uint64_t count);

// The confirmation of an operation: 0 to go on, 1 to cancel (the contract
// of S3ConfirmCallback). Asks through the running key watcher; without a
// terminal (standard input not one, or none could be opened) it prints the
// question and a line that confirming needs a terminal or -noconfirm, and
// cancels.
int ConfirmOperation(const std::string& question, uint64_t count);

ConfirmOutcome LastConfirmOutcome();
// Forgets the last outcome (before an operation that may ask).
void ResetConfirmOutcome();

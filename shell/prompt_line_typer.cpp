/*
 * Turns key events into the text that the next prompt shows. Deliver updates the modifier flags on
 * key-down and key-up, types on key-down, and sleeps on pauses. TakeText hands the text out as
 * UTF-8 and resets the typer. TakePromptPrefill reads it through the process-wide instance.
 */
#include "shell/prompt_line_typer.hpp"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "foundation/unicode.hpp"
#include "shell/key_names.hpp"

namespace {

// The character a key without its own character types into a line.
char32_t CharacterOfKey(int key) {
  if (key == vk::kSpace) return U' ';
  if (key >= '0' && key <= '9') return static_cast<char32_t>(key);
  // Letters are typed in lower case, so that Shift alone decides the case; for example, key 'Q'
  // gives 'q'.
  if (key >= 'A' && key <= 'Z') return static_cast<char32_t>(key - 'A' + 'a');
  // For example, kNumpad0 + 3 gives '3'.
  if (key >= vk::kNumpad0 && key <= vk::kNumpad0 + 9) return U'0' + (key - vk::kNumpad0);
  return 0;
}

}  // namespace

void CPromptLineTyper::SetModifier(int key, bool down) {
  if (key == vk::kShift) shift_ = down;
  if (key == vk::kControl) ctrl_ = down;
  if (key == vk::kMenu) alt_ = down;
  if (key == vk::kLeftWin) win_ = down;
}

void CPromptLineTyper::Type(const KeyEvent& event) {
  if (event.key == vk::kBack) {
    if (!text_.empty()) text_.pop_back();
    return;
  }
  // Backspace is handled above, so Ctrl+Backspace still deletes; any other key held with Ctrl, Alt
  // or Win adds nothing.
  if (ctrl_ || alt_ || win_) return;
  char32_t c = event.character != 0 ? event.character : CharacterOfKey(event.key);
  // Control characters, such as Tab or Enter arriving as characters, are dropped.
  if (c == 0 || c < 0x20) return;
  if (shift_) c = ShiftedCharacter(c);
  text_.push_back(c);
}

void CPromptLineTyper::Deliver(const KeyEvent& event) {
  switch (event.kind) {
    case KeyEvent::Kind::kDown:
      SetModifier(event.key, true);
      Type(event);
      break;
    case KeyEvent::Kind::kUp:
      SetModifier(event.key, false);
      break;
    case KeyEvent::Kind::kPause:
      if (event.milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(event.milliseconds));
      }
      break;
    case KeyEvent::Kind::kBeep:
      // The bell is only written when standard error is a terminal, so a redirected error stream
      // gets no BEL byte; a failed write is ignored.
      if (isatty(STDERR_FILENO) == 1) (void)!write(STDERR_FILENO, "\a", 1);
      break;
    case KeyEvent::Kind::kActivate:
      break;
  }
}

std::string CPromptLineTyper::TakeText() {
  // Each code point becomes one wide character before the UTF-8 conversion.
  std::wstring wide(text_.begin(), text_.end());
  text_.clear();
  // A modifier whose key-up never came would otherwise carry over into the next sequence.
  shift_ = ctrl_ = alt_ = win_ = false;
  return WideToUTF8(wide);
}

CPromptLineTyper& PromptLineTyper() {
  static CPromptLineTyper typer;
  return typer;
}

std::string TakePromptPrefill() {
  return PromptLineTyper().TakeText();
}

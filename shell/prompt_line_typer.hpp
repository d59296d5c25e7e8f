#pragma once
#include <string>

#include "shell/key_events.hpp"

// The one backend of the key sender: the keys are typed into the line that
// the next prompt shows pre-filled and editable. Printable characters are
// inserted (with Shift applied as the US layout does), Backspace removes the
// last character; keys held with Ctrl, Alt or the Windows key are shortcuts,
// not text, and like keys without a character (arrows, Enter, F1...) they
// type nothing into the line. Pauses are kept; beeps ring the terminal bell;
// window activation has no meaning for a console line and is ignored.
class CPromptLineTyper : public KeyEventSink {
 public:
  void Deliver(const KeyEvent& event) override;

  // The text typed so far, taken out (the typer starts empty again).
  std::string TakeText();
  const std::u32string& Text() const { return text_; }

 private:
  void Type(const KeyEvent& event);
  void SetModifier(int key, bool down);

  std::u32string text_;
  bool shift_ = false;
  bool ctrl_ = false;
  bool alt_ = false;
  bool win_ = false;
};

// The process-wide typer whose text the command loop puts into its next prompt.
CPromptLineTyper& PromptLineTyper();

// The text for the next prompt, taken out of the process-wide typer.
std::string TakePromptPrefill();

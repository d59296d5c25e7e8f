#pragma once
#include <string>

#include "shell/key_events.hpp"

// Turns a key string in the key-sender notation into key events:
//   + ^ % @   hold Shift, Ctrl, Alt, the Windows key for the next key (or group)
//   ( )       a group: held modifiers stay down until ")"
//   ~         Enter
//   {...}     a directive: VKEY n, BEEP f d, APPACTIVATE title, DELAY n,
//             DELAY=n, or a key name with an optional repeat count ({LEFT 3})
//   other     the character, typed with the shift state the layout needs
// The events go to a sink; without one they type into the next prompt line.
class CKeySender {
 public:
  CKeySender();
  explicit CKeySender(KeyEventSink& sink) : sink_(&sink) {}

  // Sends the whole key string (UTF-8). False when a directive is too long;
  // the keys before it have been sent and the held modifiers let go.
  bool SendKeys(const std::string& keys, bool wait);

 private:
  void Emit(const KeyEvent& event);
  void Pause();
  void KeyDown(int key, char32_t character);
  void KeyUp(int key, char32_t character);
  void PressKey(int key, char32_t character, int count, bool release, bool pause);
  void TypeKeyValue(int value, char32_t character, int count);
  void TypeCharacter(char32_t character, int count);
  void HoldModifier(int key, bool& held);
  void ReleaseModifiers();
  // Runs one directive; true when it pressed a key.
  bool RunDirective(const std::wstring& directive);

  KeyEventSink* sink_;
  bool wait_ = false;
  bool group_ = false;
  bool shift_held_ = false;
  bool ctrl_held_ = false;
  bool alt_held_ = false;
  bool win_held_ = false;
  int default_delay_ = 0;
  int next_delay_ = 0;
};

// Writes a text in the notation so that sending it types exactly that text:
// the notation's own characters become their key names ("+" -> "{PLUS}").
std::string EscapeKeyText(const std::string& text);

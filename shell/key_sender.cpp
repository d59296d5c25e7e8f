/*
 * Turns a UTF-8 key string into key events for a sink, by default the prompt-line typer. SendKeys
 * walks the text as wide characters: a modifier prefix presses its key at once and sets a held
 * flag, each key or key-pressing directive then releases the held modifiers unless a group is
 * open, and braces run directives. Typed key presses may be preceded by pauses from the DELAY
 * settings, which, unlike the held flags, persist across SendKeys calls.
 */
#include "shell/key_sender.hpp"

#include <cwctype>

#include "foundation/unicode.hpp"
#include "shell/key_names.hpp"
#include "shell/prompt_line_typer.hpp"

namespace {

// A directive counted from "{" up to the "}" may be at most this long.
constexpr size_t kMaxDirectiveLength = 600;
constexpr int kLayoutShift = 1;
constexpr int kLayoutCtrl = 2;
constexpr int kLayoutAlt = 4;

// A case-insensitive prefix test against an upper-case word; text that goes on after the word
// still matches.
bool StartsWithWord(const std::wstring& text, const wchar_t* word) {
  size_t i = 0;
  for (; word[i] != L'\0'; ++i) {
    if (i >= text.size()) return false;
    if (std::towupper(static_cast<wint_t>(text[i])) != static_cast<wint_t>(word[i])) return false;
  }
  return true;
}

// The decimal number at the start of the text after leading blanks, as a
// C library's wide-text reader would take it: 0 when there is none.
int LeadingNumber(const std::wstring& text, size_t from) {
  size_t i = from;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    // Clamped at each digit so long digit runs cannot overflow; "  -12x" reads as -12, and text
    // with no digits as 0.
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -value : value);
}

std::wstring TextFrom(const std::wstring& text, size_t from) {
  return from < text.size() ? text.substr(from) : std::wstring();
}

}  // namespace

CKeySender::CKeySender() : sink_(&PromptLineTyper()) {}

void CKeySender::Emit(const KeyEvent& event) {
  // There is no message queue to pump here; "wait" only matters to senders
  // whose events are processed asynchronously.
  (void)wait_;
  sink_->Deliver(event);
}

// A one-off DELAY n wins over DELAY=n for the next press only; with both zero no pause event is
// sent, and the one-off value is cleared either way.
void CKeySender::Pause() {
  if (next_delay_ == 0) next_delay_ = default_delay_;
  if (next_delay_ != 0) {
    KeyEvent event;
    event.kind = KeyEvent::Kind::kPause;
    event.milliseconds = next_delay_;
    Emit(event);
  }
  next_delay_ = 0;
}

namespace {

KeyEvent MakeKeyEvent(KeyEvent::Kind kind, int key, char32_t character) {
  KeyEvent event;
  event.kind = kind;
  event.key = key;
  event.character = character;
  // Num Lock joins the navigation keys in carrying the extended flag.
  event.extended = IsExtendedKey(key) || key == vk::kNumLock;
  return event;
}

}  // namespace

void CKeySender::KeyDown(int key, char32_t character) {
  Emit(MakeKeyEvent(KeyEvent::Kind::kDown, key, character));
}

void CKeySender::KeyUp(int key, char32_t character) {
  Emit(MakeKeyEvent(KeyEvent::Kind::kUp, key, character));
}

void CKeySender::PressKey(int key, char32_t character, int count, bool release, bool pause) {
  for (int i = 0; i < count; ++i) {
    if (pause) Pause();
    KeyDown(key, character);
    if (release) KeyUp(key, character);
  }
}

void CKeySender::TypeKeyValue(int value, char32_t character, int count) {
  // Modifiers sit above the low byte: VKEY 321 is 0x141, so Shift goes down, key 0x41 is pressed
  // with a pause before it, then Shift comes up.
  const int modifiers = (value >> 8) & 0xFF;
  const int key = value & 0xFF;
  if (modifiers & kLayoutShift) KeyDown(vk::kShift, 0);
  if (modifiers & kLayoutCtrl) KeyDown(vk::kControl, 0);
  if (modifiers & kLayoutAlt) KeyDown(vk::kMenu, 0);
  PressKey(key, character, count, true, true);
  if (modifiers & kLayoutShift) KeyUp(vk::kShift, 0);
  if (modifiers & kLayoutCtrl) KeyUp(vk::kControl, 0);
  if (modifiers & kLayoutAlt) KeyUp(vk::kMenu, 0);
}

void CKeySender::TypeCharacter(char32_t character, int count) {
  const int value = KeyboardLayoutScan(character);
  // A value of 0 still goes on, sending key 0 with the character itself for text outside ASCII.
  if (value == -1) return;  // the layout cannot type it
  TypeKeyValue(value, character, count);
}

void CKeySender::HoldModifier(int key, bool& held) {
  KeyDown(key, 0);
  held = true;
}

void CKeySender::ReleaseModifiers() {
  // Inside a group the modifiers stay down until ")" or the end of the string.
  if (group_) return;
  if (shift_held_) KeyUp(vk::kShift, 0);
  if (ctrl_held_) KeyUp(vk::kControl, 0);
  if (alt_held_) KeyUp(vk::kMenu, 0);
  if (win_held_) KeyUp(vk::kLeftWin, 0);
  shift_held_ = ctrl_held_ = alt_held_ = win_held_ = false;
}

bool CKeySender::RunDirective(const std::wstring& directive) {
  if (StartsWithWord(directive, L"VKEY")) {
    TypeKeyValue(LeadingNumber(directive, 4), 0, 1);
    return true;
  }
  if (StartsWithWord(directive, L"BEEP")) {
    // The text after "BEEP " must hold two numbers split by a space: "BEEP 440 200" gives 440
    // hertz for 200 milliseconds; with no space nothing is sent.
    const std::wstring numbers = TextFrom(directive, 5);
    const size_t blank = numbers.find(L' ');
    if (blank == std::wstring::npos) return false;
    KeyEvent event;
    event.kind = KeyEvent::Kind::kBeep;
    event.frequency = LeadingNumber(numbers.substr(0, blank), 0);
    event.milliseconds = LeadingNumber(numbers, blank + 1);
    Emit(event);
    // Directives that press no key return false, so held modifiers stay down for the next key.
    return false;
  }
  if (StartsWithWord(directive, L"APPACTIVATE")) {
    KeyEvent event;
    event.kind = KeyEvent::Kind::kActivate;
    event.title = WideToUTF8(TextFrom(directive, 12));
    Emit(event);
    return false;
  }
  if (StartsWithWord(directive, L"DELAY")) {
    // DELAY=n sets the pause before every later press; DELAY n sets it for the next press only.
    if (directive.size() > 5 && directive[5] == L'=') {
      default_delay_ = LeadingNumber(directive, 6);
    } else {
      next_delay_ = LeadingNumber(directive, 6);
    }
    return false;
  }
  const size_t blank = directive.find(L' ');
  const KeyName* entry = FindKeyName(directive.substr(0, blank));
  if (entry == nullptr) return false;
  // Without a blank the whole directive is the name and the count is 1; "{LEFT 3}" gives 3, and a
  // count of 0 presses nothing and keeps the modifiers held.
  const int count = (blank == std::wstring::npos) ? 1 : LeadingNumber(directive, blank + 1);
  if (entry->is_character) {
    // Character entries go through the layout, so {PLUS} types '+' as Shift with the '=' key.
    TypeCharacter(static_cast<char32_t>(entry->key), count);
  } else if (entry->key == vk::kNumLock) {
    // Num Lock is pressed and released directly, without the pauses that TypeKeyValue adds.
    for (int i = 0; i < count; ++i) {
      KeyDown(vk::kNumLock, 0);
      KeyUp(vk::kNumLock, 0);
    }
  } else {
    TypeKeyValue(entry->key, 0, count);
  }
  return count > 0;
}

bool CKeySender::SendKeys(const std::string& keys, bool wait) {
  wait_ = wait;
  group_ = false;
  // Held state is reset for each call, but the delay settings are kept.
  shift_held_ = ctrl_held_ = alt_held_ = win_held_ = false;
  const std::wstring text = UTF8ToWide(keys);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    switch (c) {
      case L'+':
        HoldModifier(vk::kShift, shift_held_);
        break;
      case L'^':
        HoldModifier(vk::kControl, ctrl_held_);
        break;
      case L'%':
        HoldModifier(vk::kMenu, alt_held_);
        break;
      case L'@':
        HoldModifier(vk::kLeftWin, win_held_);
        break;
      case L'(':
        group_ = true;
        break;
      case L')':
        group_ = false;
        ReleaseModifiers();
        break;
      case L'~':
        PressKey(vk::kReturn, 0, 1, true, false);
        ReleaseModifiers();
        break;
      case L'{': {
        const size_t close = text.find(L'}', i + 1);
        // An unclosed brace takes the rest of the string as its directive.
        const size_t end = (close == std::wstring::npos) ? text.size() : close;
        // With the brace at 0, a closing brace at 601 gives 601 > 600 and ends the call; at 600 it
        // is allowed.
        if (end - i > kMaxDirectiveLength) {
          group_ = false;
          ReleaseModifiers();
          return false;
        }
        if (RunDirective(text.substr(i + 1, end - i - 1))) ReleaseModifiers();
        // Jumping to the closing brace lets the loop's increment step past it.
        i = end;
        break;
      }
      default:
        TypeCharacter(static_cast<char32_t>(c), 1);
        ReleaseModifiers();
        break;
    }
  }
  // Clearing the group first makes an unclosed "(" still release its modifiers.
  group_ = false;
  ReleaseModifiers();
  return true;
}

// Works byte by byte, so UTF-8 sequences pass through untouched, as none of their bytes is ASCII;
// "a+b" becomes "a{PLUS}b".
std::string EscapeKeyText(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '+':
        escaped += "{PLUS}";
        break;
      case '^':
        escaped += "{CARET}";
        break;
      case '%':
        escaped += "{PERCENT}";
        break;
      case '~':
        escaped += "{TILDE}";
        break;
      case '(':
        escaped += "{LEFTPAREN}";
        break;
      case ')':
        escaped += "{RIGHTPAREN}";
        break;
      case '{':
        escaped += "{LEFTBRACE}";
        break;
      case '}':
        escaped += "{RIGHTBRACE}";
        break;
      case '@':
        escaped += "{AT}";
        break;
      default:
        escaped += c;
        break;
    }
  }
  return escaped;
}

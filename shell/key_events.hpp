#pragma once
#include <string>

// What the key sender produces: key presses and releases with the extras of
// its notation (pauses, beeps, window activation). A sink delivers them.

// Virtual-key codes of the notation (the numbering is the one the notation's
// VKEY directive uses).
namespace vk {
inline constexpr int kBack = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;  // Alt
inline constexpr int kSpace = 0x20;
inline constexpr int kPrior = 0x21;
inline constexpr int kNext = 0x22;
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kInsert = 0x2D;
inline constexpr int kDelete = 0x2E;
inline constexpr int kLeftWin = 0x5B;
inline constexpr int kNumpad0 = 0x60;
inline constexpr int kNumLock = 0x90;
}  // namespace vk

struct KeyEvent {
  enum class Kind { kDown, kUp, kPause, kBeep, kActivate };
  Kind kind = Kind::kDown;
  int key = 0;             // kDown, kUp: the virtual key
  char32_t character = 0;  // kDown, kUp: the character typed by this key, 0 for none
  bool extended = false;   // kDown, kUp: sent as an extended key
  int milliseconds = 0;    // kPause, kBeep
  int frequency = 0;       // kBeep: hertz
  std::string title;       // kActivate: the window title looked for

  bool operator==(const KeyEvent&) const = default;
};

class KeyEventSink {
 public:
  virtual ~KeyEventSink() = default;
  virtual void Deliver(const KeyEvent& event) = 0;
};

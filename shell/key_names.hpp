#pragma once
#include <string>

// The key names of the key-sender notation ("{ENTER}", "{F5 3}") and the
// keyboard layout that says which key types a character.

struct KeyName {
  const char* name;
  int key;            // virtual key, or the character when is_character
  bool is_character;  // typed through the layout, so its shift state comes along
};

// The table entry whose name equals the text without regard to case, or null.
const KeyName* FindKeyName(const std::wstring& name);

// The key value that types the character on a US keyboard: the low byte the
// virtual key, the high byte the modifiers it needs (1 Shift, 2 Ctrl, 4 Alt).
// Characters outside ASCII are typed as text with no key (0); control
// characters cannot be typed (-1).
int KeyboardLayoutScan(char32_t character);

// The character that the same key gives with Shift held (US layout): "a" gives
// "A", "1" gives "!"; characters without a shifted form stay as they are.
char32_t ShiftedCharacter(char32_t character);

// True for the keys that are sent with the extended-key flag.
bool IsExtendedKey(int key);

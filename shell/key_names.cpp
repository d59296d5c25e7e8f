/*
 * Maps key-sender names and characters to key values: a case-insensitive binary search over the
 * name table, a US-layout scan that puts Shift into the value's high byte, the shifted character
 * of a key, and the set of extended keys. Compile-time checks hold the table to its size and to
 * strict byte order, which the search depends on.
 */
#include "shell/key_names.hpp"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>

#include "shell/key_events.hpp"

namespace {

// Sorted by name so that it can be searched by halves.
constexpr KeyName kKeyNames[] = {
    {"ADD", 0x6B, false},       {"APPS", 0x5D, false},      {"AT", '@', true},
    {"BACKSPACE", 0x08, false}, {"BKSP", 0x08, false},      {"BREAK", 0x03, false},
    {"BS", 0x08, false},        {"CAPSLOCK", 0x14, false},  {"CARET", '^', true},
    {"CLEAR", 0x0C, false},     {"DECIMAL", 0x6E, false},   {"DEL", 0x2E, false},
    {"DELETE", 0x2E, false},    {"DIVIDE", 0x6F, false},    {"DOWN", 0x28, false},
    {"END", 0x23, false},       {"ENTER", 0x0D, false},     {"ESC", 0x1B, false},
    {"ESCAPE", 0x1B, false},    {"F1", 0x70, false},        {"F10", 0x79, false},
    {"F11", 0x7A, false},       {"F12", 0x7B, false},       {"F13", 0x7C, false},
    {"F14", 0x7D, false},       {"F15", 0x7E, false},       {"F16", 0x7F, false},
    {"F2", 0x71, false},        {"F3", 0x72, false},        {"F4", 0x73, false},
    {"F5", 0x74, false},        {"F6", 0x75, false},        {"F7", 0x76, false},
    {"F8", 0x77, false},        {"F9", 0x78, false},        {"HELP", 0x2F, false},
    {"HOME", 0x24, false},      {"INS", 0x2D, false},       {"LEFT", 0x25, false},
    {"LEFTBRACE", '{', true},   {"LEFTPAREN", '(', true},   {"LWIN", 0x5B, false},
    {"MULTIPLY", 0x6A, false},  {"NUMLOCK", 0x90, false},   {"NUMPAD0", 0x60, false},
    {"NUMPAD1", 0x61, false},   {"NUMPAD2", 0x62, false},   {"NUMPAD3", 0x63, false},
    {"NUMPAD4", 0x64, false},   {"NUMPAD5", 0x65, false},   {"NUMPAD6", 0x66, false},
    {"NUMPAD7", 0x67, false},   {"NUMPAD8", 0x68, false},   {"NUMPAD9", 0x69, false},
    {"PERCENT", '%', true},     {"PGDN", 0x22, false},      {"PGUP", 0x21, false},
    {"PLUS", '+', true},        {"PRTSC", 0x2A, false},     {"RIGHT", 0x27, false},
    {"RIGHTBRACE", '}', true},  {"RIGHTPAREN", ')', true},  {"RWIN", 0x5C, false},
    {"SCROLL", 0x91, false},    {"SEPARATOR", 0x6C, false}, {"SNAPSHOT", 0x2C, false},
    {"SUBTRACT", 0x6D, false},  {"TAB", 0x09, false},       {"TILDE", '~', true},
    {"UP", 0x26, false},        {"WIN", 0x5B, false},
};

// Compares a wide name with a table name, ignoring case; <0, 0 or >0.
int CompareName(const std::wstring& text, const char* name) {
  // Only the text is upper-cased, so matching ignores case only because every table name is upper
  // case; a text that is a shorter prefix sorts first, e.g. "F1" against "F10" gives -1.
  size_t i = 0;
  for (; i < text.size() && name[i] != '\0'; ++i) {
    const wchar_t a = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[i])));
    const wchar_t b = static_cast<wchar_t>(name[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (i == text.size() && name[i] == '\0') return 0;
  return i == text.size() ? -1 : 1;
}

// US layout: the unshifted and the shifted character of each punctuation key.
struct PunctuationKey {
  char plain;
  char shifted;
  int key;
};
constexpr PunctuationKey kPunctuation[] = {
    {';', ':', 0xBA},  {'=', '+', 0xBB}, {',', '<', 0xBC},  {'-', '_', 0xBD},
    {'.', '>', 0xBE},  {'/', '?', 0xBF}, {'`', '~', 0xC0},  {'[', '{', 0xDB},
    {'\\', '|', 0xDC}, {']', '}', 0xDD}, {'\'', '"', 0xDE},
};
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";
// Bit 8, the Shift bit of the high byte: 'A' (0x41) scans to 0x141.
constexpr int kShiftFlag = 0x100;

}  // namespace

const KeyName* FindKeyName(const std::wstring& name) {
  const KeyName* begin = std::begin(kKeyNames);
  const KeyName* end = std::end(kKeyNames);
  // lower_bound needs a comparator that holds while the entry sorts before the text, which
  // CompareName(text, name) > 0 states; the result is then tested for equality, since it may only
  // be the next larger name.
  const KeyName* found =
      std::lower_bound(begin, end, name, [](const KeyName& entry, const std::wstring& text) {
        return CompareName(text, entry.name) > 0;
      });
  if (found != end && CompareName(name, found->name) == 0) return found;
  return nullptr;
}

int KeyboardLayoutScan(char32_t c) {
  // Lower-case letters use the key numbered as their capital, without Shift: 'a' gives 0x41.
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return kShiftFlag | static_cast<int>(c);
  if (c >= '0' && c <= '9') return static_cast<int>(c);
  if (c == ' ') return vk::kSpace;
  if (c == '\t') return vk::kTab;
  // The c < 0x80 test matters because the cast to char keeps only the low byte, so U+0121 would
  // otherwise be found as '!'. '!' sits at index 1, so it scans to Shift with key '1', 0x131.
  const size_t digit = kShiftedDigits.find(static_cast<char>(c));
  if (c < 0x80 && digit != std::string_view::npos)
    return kShiftFlag | static_cast<int>('0' + digit);
  // For ':', the shifted side of the ';' entry gives 0x1BA.
  for (const PunctuationKey& p : kPunctuation) {
    if (c == static_cast<char32_t>(p.plain)) return p.key;
    if (c == static_cast<char32_t>(p.shifted)) return kShiftFlag | p.key;
  }
  // Every printable ASCII character is matched above, so 0 is reached only for characters from
  // 0x80 up, which are typed as text.
  if (c < 0x20 || c == 0x7F) return -1;
  return 0;
}

char32_t ShiftedCharacter(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  // '1' indexes kShiftedDigits at 1 and gives '!'; '0' gives ')'.
  if (c >= '0' && c <= '9') return static_cast<char32_t>(kShiftedDigits[c - '0']);
  for (const PunctuationKey& p : kPunctuation) {
    if (c == static_cast<char32_t>(p.plain)) return static_cast<char32_t>(p.shifted);
  }
  // Capitals, characters that are already shifted and anything else come back unchanged.
  return c;
}

bool IsExtendedKey(int key) {
  switch (key) {
    case vk::kPrior:
    case vk::kNext:
    case vk::kEnd:
    case vk::kHome:
    case vk::kLeft:
    case vk::kUp:
    case vk::kRight:
    case vk::kDown:
    case vk::kInsert:
    case vk::kDelete:
      return true;
    default:
      return false;
  }
}

namespace {

// Strict byte order: the loop stops at the first difference or at the end of a, and a shorter
// prefix is less because its terminating zero byte compares lowest.
constexpr bool NameLess(const char* a, const char* b) {
  for (; *a != '\0' && *a == *b; ++a, ++b) {
  }
  return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

constexpr bool TableIsSorted() {
  for (size_t i = 1; i < std::size(kKeyNames); ++i) {
    if (!NameLess(kKeyNames[i - 1].name, kKeyNames[i].name)) return false;
  }
  return true;
}

static_assert(std::size(kKeyNames) == 71, "the notation has 71 key names");
// Needing each name strictly below the next also rejects duplicate names.
static_assert(TableIsSorted(), "key names are searched by halves and must stay sorted");

}  // namespace

#include "shell/key_sender.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "shell/prompt_line_typer.hpp"

namespace {

// Records events in a short form: "+41" key down, "-41" key up ("*" marks an
// extended key), "p50" a pause, "b440/100" a beep, "a[title]" an activation.
class RecordingSink : public KeyEventSink {
 public:
  void Deliver(const KeyEvent& event) override {
    char buffer[64];
    switch (event.kind) {
      case KeyEvent::Kind::kDown:
      case KeyEvent::Kind::kUp:
        std::snprintf(buffer, sizeof buffer, "%c%02X%s",
                      event.kind == KeyEvent::Kind::kDown ? '+' : '-', event.key,
                      event.extended ? "*" : "");
        Add(buffer);
        break;
      case KeyEvent::Kind::kPause:
        Add("p" + std::to_string(event.milliseconds));
        break;
      case KeyEvent::Kind::kBeep:
        Add("b" + std::to_string(event.frequency) + "/" + std::to_string(event.milliseconds));
        break;
      case KeyEvent::Kind::kActivate:
        Add("a[" + event.title + "]");
        break;
    }
  }
  std::string text;

 private:
  void Add(const std::string& item) { text += (text.empty() ? "" : " ") + item; }
};

struct KeyCase {
  const char* keys;
  const char* events;
  bool result;
};

TEST(KeySender, NotationTable) {
  const std::string long_directive(599, 'x');
  const std::string too_long_directive(600, 'x');
  const std::string held_then_too_long = "+{" + too_long_directive + "}a";
  const std::string accepted = "{" + long_directive + "}";
  const KeyCase cases[] = {
      {"^c", "+11 +43 -43 -11", true},
      {"%(fx)", "+12 +46 -46 +58 -58 -12", true},
      {"+ab", "+10 +41 -41 -10 +42 -42", true},
      {"+(ab)c", "+10 +41 -41 +42 -42 -10 +43 -43", true},
      {"A", "+10 +41 -41 -10", true},
      {"@r", "+5B +52 -52 -5B", true},
      {"~", "+0D -0D", true},
      {"+~x", "+10 +0D -0D -10 +58 -58", true},
      {"{ENTER 3}", "+0D -0D +0D -0D +0D -0D", true},
      {"{enter}", "+0D -0D", true},
      {"{F1}", "+70 -70", true},
      {"{F16}", "+7F -7F", true},
      {"{LEFT 2}", "+25* -25* +25* -25*", true},
      {"{NUMLOCK}", "+90* -90*", true},
      {"{PLUS}", "+10 +BB -BB -10", true},
      {"{F5 x}", "", true},
      {"+{F5 x}a", "+10 +41 -41 -10", true},
      {"+{NOSUCH}a", "+10 +41 -41 -10", true},
      {"{DELAY=50}abc", "p50 +41 -41 p50 +42 -42 p50 +43 -43", true},
      {"{DELAY 200}ab", "p200 +41 -41 +42 -42", true},
      {"{BEEP 440}", "", true},
      {"{BEEP 440 100}", "b440/100", true},
      {"^{BEEP 440 100}a", "+11 b440/100 +41 -41 -11", true},
      {"{VKEY 13}", "+0D -0D", true},
      {"{VKEY 321}", "+10 +41 -41 -10", true},
      {"{APPACTIVATE My Window}", "a[My Window]", true},
      {"{NOSUCH}", "", true},
      {"{}", "", true},
      {"}", "+10 +DD -DD -10", true},
      {"a{ENTER", "+41 -41 +0D -0D", true},
      {"{ENTER 2", "+0D -0D +0D -0D", true},
      {accepted.c_str(), "", true},
      {held_then_too_long.c_str(), "+10 -10", false},
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    CKeySender sender(sink);
    EXPECT_EQ(sender.SendKeys(c.keys, false), c.result) << c.keys;
    EXPECT_EQ(sink.text, c.events) << c.keys;
  }
}

TEST(KeySender, DelaysCarryOverToTheNextCall) {
  RecordingSink sink;
  CKeySender sender(sink);
  sender.SendKeys("{DELAY=20}+", false);
  sink.text.clear();
  sender.SendKeys("a", false);
  EXPECT_EQ(sink.text, "p20 +41 -41");
}

struct TypedCase {
  const char* keys;
  const char* line;
};

TEST(PromptLineTyper, TypesTheLine) {
  const TypedCase cases[] = {
      {"+ab", "Ab"},
      {"+1x", "!x"},
      {"^cx", "x"},
      {"ab{BS}c", "ac"},
      {"{PLUS}{CARET}{AT}", "+^@"},
      {"x{LEFT}{ENTER}~y", "xy"},
      {"{VKEY 65}{NUMPAD7}", "a7"},
      {"caf\xC3\xA9 \"q\"", "caf\xC3\xA9 \"q\""},
  };
  for (const auto& c : cases) {
    CPromptLineTyper typer;
    CKeySender sender(typer);
    sender.SendKeys(c.keys, false);
    EXPECT_EQ(typer.TakeText(), c.line) << c.keys;
  }
}

TEST(PromptLineTyper, EscapedTextTypesItselfIntoThePrompt) {
  const std::string line = "ls -cond:\"size > 0\" (a+b)^{x}~%@ 100% \xC3\xA9";
  CKeySender sender;
  EXPECT_TRUE(sender.SendKeys(EscapeKeyText(line), false));
  EXPECT_EQ(TakePromptPrefill(), line);
  EXPECT_EQ(TakePromptPrefill(), "");
}

}  // namespace

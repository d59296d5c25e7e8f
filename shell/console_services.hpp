#pragma once

// A terminal program on Linux always writes to the streams it was given: there
// is no console to attach or create, no screen buffer and no window to
// maximise. These keep the start-up steps in place and do nothing.
class CConsole {
 public:
  // Returns true when a console is ready for the program's output; a process
  // has its streams from its parent, so nothing is set up here.
  bool Setup(bool allow_create);
  bool IsSetUp() const { return false; }
};

CConsole& ProcessConsole();

// No console window exists to look up; always nullptr.
void* FindConsoleWindow();
// Maximising the console window has no meaning for a terminal.
void MaximizeConsoleWindow(void* window);

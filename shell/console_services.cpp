/*
 * No-op console steps for a terminal: setup fails, no window exists.
 */
#include "shell/console_services.hpp"

bool CConsole::Setup(bool) {
  return false;
}

CConsole& ProcessConsole() {
  static CConsole console;
  return console;
}

void* FindConsoleWindow() {
  return nullptr;
}
void MaximizeConsoleWindow(void*) {}

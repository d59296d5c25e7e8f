#include "shell/command_timer.hpp"

void RestartCommandTimer() {}
void StopCommandTimer() {}
void PrintElapsedTime(const std::string&, bool, bool, bool) {}

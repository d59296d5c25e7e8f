#pragma once
#include <string>

// The program options that change start-up and ending, taken out of the
// command queue before the loop starts.
struct ProgramOptions {
  std::string start_script;     // -ini:FILE, or for -od the program's own path with ".ini"
  bool exit_when_done = false;  // -exit or -h
  bool help_mode = false;       // -h
  bool no_maximize = false;     // -nm
};

// Takes "ini", "od", "exit", "h" and "nm" out of the command queue. Argument
// 0 (the program path) is still at the queue's front.
ProgramOptions TakeProgramOptions();

#pragma once
#include <string>

#include "platform/program_path.hpp"

// The program options that change start-up and ending, taken out of the
// command queue before the loop starts.
struct ProgramOptions {
  std::string start_script;  // -ini:FILE, or for -od the program's own path with ".ini"
  // Why no start script runs although one was asked for; empty otherwise.
  std::string start_script_failure;
  bool exit_when_done = false;  // -exit or -h
  bool help_mode = false;       // -h
  bool no_maximize = false;     // -nm
};

// Takes "ini", "od", "exit", "h" and "nm" out of the command queue. Argument
// 0 (the program path) is still at the queue's front.
ProgramOptions TakeProgramOptions();

// The start script of -od: the program's own path with ".ini". When that
// path could not be read, no script runs, the -ini file (ini, "" when none
// was given) included, since -od replaces it: "" then, with `failure` saying
// so and why.
std::string OwnStartScript(const platform::ExecutablePathRead& program, const std::string& ini,
                           std::string& failure);

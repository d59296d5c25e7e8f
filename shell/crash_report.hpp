#pragma once
#include <string>

// The crash report: a fatal signal (handled on an alternate stack) or
// std::terminate writes a short text report beside the program, prints where
// it is, waits so that the message can be read, and then lets the signal end
// the process as it would have without us. Installed by the program's entry
// point only, never by test binaries.
//
// CORVANTIS_CRASH_WAIT_MS sets the wait (default 10000 ms).

void InstallCrashHandler();
// Puts back the signal actions and the terminate handler found at install.
void RemoveCrashHandler();

// Where the report of a program at that path goes: the path with its
// extension replaced by "rpt" (or ".rpt" appended). Empty when that would be
// the program itself.
std::string CrashReportPathFor(const std::string& executable_path);

// The report's file name in the fallback folder (the config folder).
std::string CrashReportFallbackPath(const std::string& report_path,
                                    const std::string& config_folder);

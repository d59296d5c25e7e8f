#pragma once
#include <deque>
#include <string>
#include <vector>

class AWS;

// The tokens of one command line; token 0 is the lower-cased command word.
using CommandArgs = std::vector<std::string>;
// A command handler: tokens (its own copy), the client, an optional count.
// Returns 0 for success and 1 for failure.
using CommandHandler = int (*)(CommandArgs args, AWS& aws, int* count);

inline constexpr int kStatusSuccess = 0;
inline constexpr int kStatusFailure = 1;

// Command lines still to run (program arguments, the start script, exec).
std::deque<std::string>& CommandQueue();
void ReplaceCommandQueue(const std::vector<std::string>& lines);

std::string GetCurrentS3Location();
void SetCurrentS3Location(const std::string& location);

void SetPendingCommand(const std::string& line);
// Takes the pending command, leaving it empty.
std::string TakePendingCommand();

std::string GetCurrentCommandLine();
void SetCurrentCommandLine(const std::string& line);
std::string GetLastCommandLine();
void SetLastCommandLine(const std::string& line);

int GetLastStatus();
// Any status other than 0 is kept as 1: a handler that returned something
// else has failed, and the program's exit status stays 0 or 1.
void SetLastStatus(int status);
bool GetBatchMode();
void SetBatchMode(bool on);
int GetBatchError();
void SetBatchError(int value);
void ClearBatchError();

void SetOnErrorSkip(bool on);
bool GetOnErrorSkip();
void SetTimerOption(bool on);
bool GetTimerOption();

// In batch mode the batch-error state, otherwise the last status.
int GetExitStatus();

// True for a whole line that is q, quit, exit, reseterrorstatus,
// showerrorstatus, onerrorskip or pause (any case): such lines run even after
// an error with OnErrorSkip on.
bool IsSkipExemptCommand(const std::string& line);
// True for the command words that do not end batch mode when typed.
bool IsStatusCommand(const std::string& word);

// Puts the shell state back to its start values (for tests).
void ResetShellState();

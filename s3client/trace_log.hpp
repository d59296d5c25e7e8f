#pragma once
#include <string>

// Process-wide tracing: a trace level (1 to 3, set with the client's
// verbosity) and one log sink installed at start-up.
using LogSinkFunction = void (*)(const std::string& text, int level);

inline constexpr int kLogLevelProgress = 2;
inline constexpr int kLogLevelTrace = 3;

void SetLogSink(LogSinkFunction sink);
LogSinkFunction GetLogSink();
void SetTraceLevel(int level);
int GetTraceLevel();

// Sends the text to the sink when the trace level reaches the message's level.
void LogMessage(const std::string& text, int level);

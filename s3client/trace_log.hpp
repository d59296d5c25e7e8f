#pragma once
#include <string>
#include <string_view>

// Process-wide tracing: a trace level (1 to 3, set with the client's
// verbosity) and one log sink installed at start-up.
using LogSinkFunction = void (*)(const std::string& text, int level);

inline constexpr int kLogLevelProgress = 2;
inline constexpr int kLogLevelTrace = 3;

void SetLogSink(LogSinkFunction sink);
LogSinkFunction GetLogSink();
void SetTraceLevel(int level);
int GetTraceLevel();

// Whether a message of that level goes to the sink: a text that takes work
// to make is made only then.
bool LogWanted(int level);

// Sends the text to the sink when the trace level reaches the message's level.
void LogMessage(const std::string& text, int level);
// The same for a fixed text, which is made a string only when it is sent.
void LogMessage(const char* text, int level);

// A level-3 trace text: the text, ":" and the tag of the place in the code
// ("Class::Function(line)"); the tag alone when the text is empty.
std::string TraceText(const std::string& text, const std::string& tag);

// Traces entering and leaving a scope at level 3 (" - ENTER", " - EXIT").
class CFunctionTrace {
 public:
  // The name is kept (copied) only while tracing is on.
  explicit CFunctionTrace(std::string_view name);
  ~CFunctionTrace();
  CFunctionTrace(const CFunctionTrace&) = delete;
  CFunctionTrace& operator=(const CFunctionTrace&) = delete;

 private:
  std::string name_;
};

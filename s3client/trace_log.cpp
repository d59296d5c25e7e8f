/*
 * Keeps the sink and trace level in process-wide atomics that any thread may read. A message is
 * sent only when a sink is set, its level is at least 2 and the trace level reaches it, so level-1
 * messages never go out.
 */
#include "s3client/trace_log.hpp"

#include <atomic>

namespace {
// Written at start-up and by the verbosity option, read by worker threads.
std::atomic<LogSinkFunction> g_sink{nullptr};
std::atomic<int> g_trace_level{0};
}  // namespace

void SetLogSink(LogSinkFunction sink) {
  g_sink.store(sink);
}
LogSinkFunction GetLogSink() {
  return g_sink.load();
}
void SetTraceLevel(int level) {
  g_trace_level.store(level);
}
int GetTraceLevel() {
  return g_trace_level.load();
}

bool LogWanted(int level) {
  return g_sink.load() != nullptr && level >= 2 && GetTraceLevel() >= level;
}

void LogMessage(const std::string& text, int level) {
  const LogSinkFunction sink = g_sink.load();
  // The sink is loaded once and that copy is called, so a sink cleared by another thread after the
  // check is never called as null.
  if (sink == nullptr || level < 2 || GetTraceLevel() < level) return;
  sink(text, level);
}

void LogMessage(const char* text, int level) {
  if (LogWanted(level)) LogMessage(std::string(text), level);
}

std::string TraceText(const std::string& text, const std::string& tag) {
  return text.empty() ? tag : text + ":" + tag;
}

CFunctionTrace::CFunctionTrace(std::string_view name) {
  // At level 2 or below the name is not even copied, so a disabled trace costs only atomic loads.
  if (GetTraceLevel() <= 2) return;
  name_ = name;
  if (GetLogSink() != nullptr) LogMessage(name_ + " - ENTER", kLogLevelTrace);
}

CFunctionTrace::~CFunctionTrace() {
  // A scope entered below level 3 and left at level 3 logs " - EXIT" alone.
  if (GetTraceLevel() > 2 && GetLogSink() != nullptr) LogMessage(name_ + " - EXIT", kLogLevelTrace);
}

/*
 * Times commands with one shared CPerfTimer and prints the elapsed time as a bracketed line.
 * PrintElapsedTime keeps its total in g_previous_total, so with since_previous each print also
 * shows the gap since the last print. Without high resolution the timer is not restarted and
 * printing gives a warning.
 */
#include "shell/command_timer.hpp"

#include "platform/console_print.hpp"
#include "shell/perf_timer.hpp"
#include "shell/shell_state.hpp"

namespace {

CPerfTimer& CommandTimer() {
  static CPerfTimer timer(false);
  return timer;
}

// The total shown by the previous print, for the since-previous difference.
int64_t g_previous_total = 0;

// Splits milliseconds into fields: 3723004 gives 1 hour, 2 minutes, 3 seconds and 4 in the last
// field.
std::string FormatDuration(int64_t milliseconds) {
  return platform::FormatText("%02lld:%02lld:%02lld.%04lld",
                              static_cast<long long>(milliseconds / 3600000),
                              static_cast<long long>(milliseconds / 60000 % 60),
                              static_cast<long long>(milliseconds / 1000 % 60),
                              static_cast<long long>(milliseconds % 1000));
}

}  // namespace

void RestartCommandTimer() {
  if (CPerfTimer::IsHighResolution()) CommandTimer().Start(true);
}

void StopCommandTimer() {
  CommandTimer().Stop();
}

std::string FormatElapsedTime(const std::string& label, int64_t milliseconds, bool since_previous,
                              int64_t previous_milliseconds) {
  std::string text = "[" + (label.empty() ? std::string("Elapsed Time") : label) + ": " +
                     FormatDuration(milliseconds) + "]";
  if (since_previous) text += " [" + FormatDuration(milliseconds - previous_milliseconds) + "]";
  return text;
}

void PrintElapsedTime(const std::string& label, bool line_end_before, bool line_end_after,
                      bool since_previous) {
  // Stays silent when the option is off, before the resolution check, so no warning appears then.
  if (!GetTimerOption()) return;
  if (!CPerfTimer::IsHighResolution()) {
    platform::ConsolePrintf("\n[WARNING] : timer not supported.\n");
    return;
  }
  const int64_t total = static_cast<int64_t>(CommandTimer().GetElapsedMilliseconds());
  const std::string line = FormatElapsedTime(label, total, since_previous, g_previous_total);
  platform::ConsolePrintf("%S%S\n%S", line_end_before ? "\n" : "", line.c_str(),
                          line_end_after ? "\n" : "");
  // Stored after printing, so the next since-previous figure is measured from this print.
  g_previous_total = total;
}

/*
 * Builds the closing lines of the commands that act on objects.
 */
#include "commands/common/operation_summary.hpp"

#include "platform/console_print.hpp"

std::string CountSummary(const std::string& lead, int64_t done, int64_t errors) {
  // Only exactly 1 is singular here, so 0 gives "0 objects."; SetSummary instead makes both 0 and
  // 1 singular.
  std::string line = lead + std::to_string(done) + (done == 1 ? " object." : " objects.");
  if (errors != 0) line += " " + std::to_string(errors) + (errors == 1 ? " error." : " errors.");
  return line + "\n";
}

std::string SetSummary(bool simulate, const std::string& value, const std::string& fallback_word,
                       const std::string& path, uint64_t count) {
  std::string line = simulate ? "Would set " : "Done. Set ";
  // With the value public-read, the path b/k and 3 objects, the line reads: Done. Set
  // "public-read" to "b/k" (3 objects).
  line += value.empty() ? fallback_word : "\"" + value + "\"";
  line += " to \"" + path + "\" (" + std::to_string(count) + (count < 2 ? " object)" : " objects)");
  return line + "\n";
}

void PrintNoObjectsFound() {
  platform::ConsolePrintf("No objects found.\n");
}

#include <ctime>
#include <string>

#include "fuzz/fuzz_targets.hpp"
#include "shell/text_variables.hpp"
#include "shell/tokenizer.hpp"

// A command line is cut into tokens, none of them empty, and each token's
// text variables are replaced at a fixed moment.
int FuzzCommandLine(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::tm moment{};
  moment.tm_year = 124;
  moment.tm_mon = 1;
  moment.tm_mday = 29;
  moment.tm_hour = 23;
  moment.tm_min = 59;
  moment.tm_sec = 58;
  for (const std::string& token : TokenizeCommandLine(line)) {
    FuzzCheck(!token.empty());
    std::string result;
    std::string error;
    const int code = SolveTextVariables(token, &result, &error, &moment);
    FuzzCheck(code == PSFC_OK || code == PSFC_ERRORS || code == PSFC_NOPARMS);
    FuzzCheck(code != PSFC_ERRORS || !error.empty());
  }
  return 0;
}

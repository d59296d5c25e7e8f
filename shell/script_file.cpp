/*
 * Reads a script file of command lines and turns its text into the lines to run. ReadCommandFile
 * reads the file through the bounded platform reader and rejects content that is not valid UTF-8.
 * It then passes the content to ScriptLines, which cleans each line and drops blank and comment
 * lines. Each failure prints its reason, either through PrintReadFailure or with its own message.
 */
#include "shell/script_file.hpp"

#include <utf8.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <exception>

#include "platform/bounded_file_read.hpp"
#include "platform/console_print.hpp"
#include "platform/system_error_codes.hpp"

namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// A script larger than this is surely not a list of commands; reading it
// whole would only exhaust memory.
constexpr size_t kMaxScriptBytes = size_t{64} << 20;

void PrintReadFailure(const std::string& path, const platform::FileReadResult& read) {
  switch (read.state) {
    case platform::FileRead::kMissing:
    case platform::FileRead::kFailed:
      // An error number is only shown when the file never opened; a failure after opening has none
      // to report.
      if (!read.opened) {
        const std::string reason = platform::SystemErrorText(read.error_number);
        platform::ConsolePrintf("Could not open %S. %S\n", path.c_str(), reason.c_str());
      } else {
        platform::ConsolePrintf("Error reading %S.\n", path.c_str());
      }
      return;
    case platform::FileRead::kNotRegular:
      platform::ConsolePrintf("Error reading %S. This is not a regular file.\n", path.c_str());
      return;
    // Callers only get here with a state other than kRead, so the remaining state is reported as a
    // file that is too large.
    default:
      platform::ConsolePrintf("Error reading %S. The file is larger than 64 MiB.\n", path.c_str());
  }
}

}  // namespace

bool IsValidScriptText(const std::string& content) {
  return utf8::is_valid(content.begin(), content.end());
}

std::vector<std::string> ScriptLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line without a newline ends at the end of the content. A trailing newline adds no
  // empty line, because the loop stops once start reaches the size.
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The mark is looked for after the carriage return is cut and before trimming, so it is only
    // removed from the very start of a line.
    if (line.rfind(kByteOrderMark, 0) == 0) line.erase(0, 3);
    boost::algorithm::replace_all(line, "\t", " ");
    boost::algorithm::trim(line);
    // Comments are detected after trimming, so "  # note" is skipped too. For example, "\tls -l
    // \r" becomes "ls -l".
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

bool ReadCommandFile(const std::string& path, std::vector<std::string>& lines) {
  try {
    std::string content;
    const platform::FileReadResult result =
        platform::ReadRegularFile(path, kMaxScriptBytes, content);
    if (result.state != platform::FileRead::kRead) {
      PrintReadFailure(path, result);
      return false;
    }
    if (!IsValidScriptText(content)) {
      platform::ConsolePrintf(
          "Error reading %S. This file is not a valid text file saved with ANSI or UTF-8 "
          "encoding.\n",
          path.c_str());
      return false;
    }
    const std::vector<std::string> read = ScriptLines(content);
    // Lines are appended, so several files can fill one vector. On any failure the vector is left
    // as it was.
    lines.insert(lines.end(), read.begin(), read.end());
    return true;
  } catch (const std::exception&) {
    platform::ConsolePrintf("Error reading %S.\n", path.c_str());
    return false;
  }
}

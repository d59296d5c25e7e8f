#include "shell/script_file.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <utf8.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <cerrno>
#include <exception>

#include "foundation/win32_error_text.hpp"
#include "platform/console_print.hpp"
#include "platform/system_error_codes.hpp"

namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// Reads the whole file; false with errno set when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content, bool& opened) {
  opened = false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  opened = true;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      errno = error;
      return false;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

}  // namespace

bool IsValidScriptText(const std::string& content) {
  return utf8::is_valid(content.begin(), content.end());
}

std::vector<std::string> ScriptLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(kByteOrderMark, 0) == 0) line.erase(0, 3);
    boost::algorithm::replace_all(line, "\t", " ");
    boost::algorithm::trim(line);
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

bool ReadCommandFile(const std::string& path, std::vector<std::string>& lines) {
  try {
    std::string content;
    bool opened = false;
    if (!ReadWholeFile(path, content, opened)) {
      if (!opened) {
        const std::string reason = GetWin32ErrorText(platform::LastWin32Error());
        platform::ConsolePrintf("Could not open %S. %S\n", path.c_str(), reason.c_str());
      } else {
        platform::ConsolePrintf("Error reading %S.\n", path.c_str());
      }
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
    lines.insert(lines.end(), read.begin(), read.end());
    return true;
  } catch (const std::exception&) {
    platform::ConsolePrintf("Error reading %S.\n", path.c_str());
    return false;
  }
}

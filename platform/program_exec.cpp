#include "platform/program_exec.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// The folders execvp searches: PATH, or the system's default when it is unset.
std::string SearchPath() {
  const char* path = std::getenv("PATH");
  if (path != nullptr) return path;
  char fallback[256];
  const size_t size = confstr(_CS_PATH, fallback, sizeof fallback);
  return (size > 0 && size <= sizeof fallback) ? fallback : "/bin:/usr/bin";
}

// The first file of that name on the search path that may be run; "" when
// there is none, with `error` EACCES when one was found but may not be run,
// else ENOENT. An empty folder of the path is the current one.
std::string FindOnPath(const std::string& name, int& error) {
  error = ENOENT;
  const std::string folders = SearchPath();
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    const std::string candidate = folder.empty() ? name : folder + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0) {
      if (S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) return candidate;
      error = EACCES;
    }
    if (end == folders.size()) return {};
    start = end + 1;
  }
}

std::vector<char*> Pointers(const std::vector<std::string>& texts, size_t first) {
  std::vector<char*> pointers;
  for (size_t i = first; i < texts.size(); ++i) {
    pointers.push_back(const_cast<char*>(texts[i].c_str()));
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ExecPlan::ExecPlan(const std::string& program, const std::vector<std::string>& arguments) {
  std::string path = program;
  if (program.empty()) {
    search_error_ = ENOENT;
  } else if (program.find('/') == std::string::npos) {
    path = FindOnPath(program, search_error_);
    if (!path.empty()) search_error_ = 0;
  }
  // texts_: the path, the program's name as given (its argument 0), the arguments.
  texts_.push_back(path);
  texts_.push_back(program);
  texts_.insert(texts_.end(), arguments.begin(), arguments.end());
  argv_ = Pointers(texts_, 1);
  // A script without "#!": /bin/sh reads it, given its path, then the arguments.
  script_argv_ = Pointers(texts_, 2);
  script_argv_.insert(script_argv_.begin(), {const_cast<char*>("/bin/sh"), texts_[0].data()});
}

void ExecPlan::Exec() const {
  if (search_error_ != 0) {
    errno = search_error_;
    return;
  }
  execv(texts_[0].c_str(), argv_.data());
  if (errno != ENOEXEC) return;
  execv("/bin/sh", script_argv_.data());
}

}  // namespace platform

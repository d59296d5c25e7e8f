#include "platform/program_exec.hpp"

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

// The program's path in each folder of the search path, in order; an empty
// folder is the current one.
std::vector<std::string> PlacesOnPath(const std::string& name) {
  std::vector<std::string> places;
  const std::string folders = SearchPath();
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    places.push_back(folder.empty() ? name : folder + "/" + name);
    if (end == folders.size()) return places;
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

// The errors after which execvp tries the next place on the path.
bool SearchGoesOn(int error) {
  switch (error) {
    case EACCES:
    case ENOENT:
    case ESTALE:
    case ENOTDIR:
    case ENODEV:
    case ETIMEDOUT:
      return true;
    default:
      return false;
  }
}

}  // namespace

ExecPlan::ExecPlan(const std::string& program, const std::vector<std::string>& arguments) {
  // texts_: the program's name as given (its argument 0), then the arguments.
  texts_.push_back(program);
  texts_.insert(texts_.end(), arguments.begin(), arguments.end());
  argv_ = Pointers(texts_, 0);
  std::vector<std::string> places;
  if (program.find('/') != std::string::npos) {
    places.push_back(program);
  } else if (!program.empty()) {
    places = PlacesOnPath(program);
  }
  candidates_.reserve(places.size());
  for (std::string& place : places) candidates_.push_back({std::move(place), {}});
  // The lists point into candidates_' texts, which stay where they are now.
  for (Candidate& candidate : candidates_) {
    candidate.script_argv = Pointers(texts_, 1);
    candidate.script_argv.insert(candidate.script_argv.begin(),
                                 {const_cast<char*>("/bin/sh"), candidate.path.data()});
  }
}

bool ExecPlan::ExecAt(const Candidate& candidate) const {
  execv(candidate.path.c_str(), argv_.data());
  if (errno == ENOEXEC) execv("/bin/sh", candidate.script_argv.data());
  return !SearchGoesOn(errno);
}

int ExecPlan::Exec() const {
  bool denied = false;
  bool ended = false;
  int found = -1;
  int found_error = 0;
  int error = ENOENT;
  for (size_t place = 0; place < candidates_.size(); ++place) {
    const bool ends = ExecAt(candidates_[place]);
    error = errno;
    // A file that is there but did not start (ENOENT then means that the
    // interpreter it names is missing) is what to report, not "no such file".
    if (found < 0 && access(candidates_[place].path.c_str(), F_OK) == 0) {
      found = static_cast<int>(place);
      found_error = error;
    }
    if (ends) {
      ended = true;
      break;
    }
    denied = denied || error == EACCES;
  }
  if (found >= 0) {
    errno = found_error;
  } else {
    errno = denied && !ended ? EACCES : error;
  }
  return found;
}

}  // namespace platform

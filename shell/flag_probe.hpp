#pragma once
#include <set>
#include <string>

// Lets a check see which flags a command reads, without a list kept beside
// the code: while a FlagProbe lives on a thread, every flag name that
// HasOption (or IsExactFlagAt) is asked for there is noted, in lower case.
// With stop names given, finding one of them in the line ends the command at
// once by throwing FlagProbe::Stopped, so that a probe never goes on to act.
// Nothing changes while no probe lives.
class FlagProbe {
 public:
  struct Stopped {
    std::string name;  // the flag found
  };

  explicit FlagProbe(std::set<std::string> stop_names = {});
  ~FlagProbe();
  FlagProbe(const FlagProbe&) = delete;
  FlagProbe& operator=(const FlagProbe&) = delete;

  // Every name looked for so far.
  const std::set<std::string>& Asked() const { return asked_; }

 private:
  friend void NoteFlagLookup(const std::string& name, bool found);
  std::set<std::string> stop_names_;
  std::set<std::string> asked_;
  FlagProbe* outer_;
};

// Called by the flag readers for each name they look for; throws
// FlagProbe::Stopped when the probe of this thread stops at that flag.
void NoteFlagLookup(const std::string& name, bool found);

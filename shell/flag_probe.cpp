/*
 * Keeps a per-thread stack of live probes through one thread-local pointer: construction pushes,
 * destruction restores the outer probe, and only the innermost probe records lower-cased names and
 * can stop.
 */
#include "shell/flag_probe.hpp"

#include <boost/algorithm/string/case_conv.hpp>

namespace {

thread_local FlagProbe* t_probe = nullptr;

}  // namespace

FlagProbe::FlagProbe(std::set<std::string> stop_names)
    : stop_names_(std::move(stop_names)), outer_(t_probe) {
  t_probe = this;
}

FlagProbe::~FlagProbe() {
  t_probe = outer_;
}

void NoteFlagLookup(const std::string& name, bool found) {
  if (t_probe == nullptr) return;
  const std::string lower = boost::algorithm::to_lower_copy(name);
  t_probe->asked_.insert(lower);
  if (found && t_probe->stop_names_.count(lower) != 0) throw FlagProbe::Stopped{lower};
}

/*
 * Reads and removes flags from a command's tokens, reports each lookup to any live flag probe, and
 * prints invalid-option and request-error messages in bright red.
 */
#include "shell/handler_toolkit.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include "foundation/display_text.hpp"
#include "platform/console_print.hpp"
#include "shell/console_colors.hpp"
#include "shell/flag_probe.hpp"

namespace {

// Compares only the first dash.size() characters, a length the '-' and '/' forms share; for name
// "o", "-O:x" gives head "-O:" and matches, while "-o" is too short.
bool StartsWithFlag(const std::string& token, const std::string& name) {
  const std::string dash = "-" + name + ":";
  const std::string slash = "/" + name + ":";
  if (token.size() < dash.size()) return false;
  const std::string head = token.substr(0, dash.size());
  return boost::algorithm::iequals(head, dash) || boost::algorithm::iequals(head, slash);
}

bool IsBareFlag(const std::string& token, const std::string& name) {
  return boost::algorithm::iequals(token, "-" + name) ||
         boost::algorithm::iequals(token, "/" + name);
}

}  // namespace

namespace {

bool TakeOption(CommandArgs& args, const std::string& name, std::string* value) {
  if (value != nullptr) {
    value->clear();
    for (auto it = args.begin(); it != args.end(); ++it) {
      // The value starts after the prefix character, the name and the colon, hence name.size() +
      // 2; the erase invalidates the iterator, so the loop returns at once.
      if (StartsWithFlag(*it, name)) {
        *value = it->substr(name.size() + 2);
        args.erase(it);
        return true;
      }
    }
  }
  // Also reached when the value form was not found, so a bare "-name" still counts and leaves the
  // value cleared to empty.
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (IsBareFlag(*it, name)) {
      args.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

bool HasOption(CommandArgs& args, const std::string& name, std::string* value) {
  const bool found = TakeOption(args, name, value);
  // Noted after the token is removed, so a probe that stops here throws with the tokens already
  // changed.
  NoteFlagLookup(name, found);
  return found;
}

bool IsExactFlagAt(const CommandArgs& args, size_t index, const std::string& name) {
  const bool found = index < args.size() && args[index] == "-" + name;
  NoteFlagLookup(name, found);
  return found;
}

bool CheckInvalidOptions(const CommandArgs& args, size_t first_index) {
  if (first_index >= args.size()) return false;
  ConsoleColorGuard red(platform::kColorBrightRed);
  const size_t remaining = args.size() - first_index;
  // Each leftover token gets a trailing space, so the printed line ends with one.
  std::string line = (remaining >= 2) ? "Invalid options : " : "Invalid option : ";
  for (size_t i = first_index; i < args.size(); ++i) line += args[i] + " ";
  platform::ConsolePrintf("%S\n", line.c_str());
  return true;
}

void PrintText(const std::string& text) {
  platform::ConsolePrintf("%S", text.c_str());
}

void PrintS3Error(const AWS_RESULT_DATA& result, const std::string& label, bool line_end) {
  ConsoleColorGuard red(platform::kColorBrightRed);
  PrintText(DisplayText(label) + ": " + DisplayText(result.GetErrorText()));
  if (line_end) platform::ConsolePrintf("\n");
}

#include <chrono>
#include <iostream>

#include "commands/pause.hpp"
#include "platform/interrupt_signals.hpp"
#include "shell/c_numbers.hpp"

namespace {

constexpr int kDefaultPause = 5;
constexpr int kLongestPause = 3600;

}  // namespace

int PauseSeconds(const CommandArgs& args) {
  if (args.size() < 2) return kDefaultPause;
  const int seconds = ParseLong32(args[1]);
  return (seconds < 0 || seconds > kLongestPause) ? 0 : seconds;
}

int Command_pause(CommandArgs args, AWS&, int*) {
  const int seconds = PauseSeconds(args);
  if (seconds > 0) {
    std::cout << "Pausing " << seconds << (seconds == 1 ? " second" : " seconds") << " ...\n";
    std::cout.flush();
    // Keys typed meanwhile stay for the prompt; Ctrl-C or a request to end
    // the program cuts the pause short.
    platform::SleepUnlessInterrupted(std::chrono::seconds(seconds));
  }
  return kStatusSuccess;
}

#include <chrono>
#include <iostream>
#include <thread>

#include "shell/script_commands.hpp"
#include "platform/key_reader.hpp"
#include "shell/c_numbers.hpp"

namespace {

constexpr int kDefaultPause = 5;
constexpr int kLongestPause = 3600;

// Waits the given time; a key pressed on the terminal ends the wait early.
// Without a terminal nothing is read and the wait simply runs out.
void Wait(int seconds) {
  platform::KeyReaderSession keys;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (keys.IsOpen() && platform::KeyReader::KeyAvailable()) {
      while (platform::KeyReader::ReadKey() >= 0) {
      }
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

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
    Wait(seconds);
  }
  return kStatusSuccess;
}

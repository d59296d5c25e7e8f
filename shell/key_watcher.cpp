/*
 * Watches the keyboard for the lifetime of one watcher object. Construction clears the abort and
 * further flags, starts a reading thread when a terminal session and a wake pipe are ready, and
 * publishes the watcher as the running one. Destruction restores the watcher it replaced, wakes
 * the thread and joins it. Esc sets every flag; other keys are stored and signalled through the
 * key event.
 */
#include "shell/key_watcher.hpp"

#include <iostream>

namespace {
std::atomic<CKeyWatcher*> g_running{nullptr};

std::vector<std::atomic<bool>*> FlagsOf(std::atomic<bool>* abort_flag,
                                        std::vector<std::atomic<bool>*> further_flags) {
  further_flags.push_back(abort_flag);
  return further_flags;
}
}  // namespace

CKeyWatcher::CKeyWatcher(std::atomic<bool>* abort_flag,
                         const std::vector<std::atomic<bool>*>& further_flags)
    : abort_flag_(abort_flag),
      further_flags_(further_flags),
      interrupts_(FlagsOf(abort_flag, further_flags)) {
  abort_flag_->store(false);
  SetFlags(false);
  // A request to end the program that came before the watcher still stops the command.
  if (platform::EndRequested()) OnEscape();
  std::cout << "Press 'Esc' to stop ...\n";
  std::cout.flush();
  if (session_.IsOpen() && stop_.IsValid()) thread_ = std::thread(&CKeyWatcher::ThreadProc, this);
  // Published after the flags are cleared and the thread started. The replaced watcher is kept for
  // the destructor to put back, so nested watchers unwind in order.
  outer_ = g_running.exchange(this);
}

CKeyWatcher::~CKeyWatcher() {
  g_running.store(outer_);
  stop_.Wake();
  if (thread_.joinable()) thread_.join();
}

CKeyWatcher* CKeyWatcher::Running() {
  return g_running.load();
}

void CKeyWatcher::SetFlags(bool value) {
  for (std::atomic<bool>* flag : further_flags_) flag->store(value);
}

void CKeyWatcher::OnEscape() {
  abort_flag_->store(true);
  SetFlags(true);
}

void CKeyWatcher::StoreKey(int key) {
  // Keeps only the latest key: a key not yet taken is overwritten.
  last_key_.exchange(key);
}
int CKeyWatcher::TakeKey() {
  return last_key_.exchange(0);
}
void CKeyWatcher::SignalKey() {
  key_event_.Signal();
}

void CKeyWatcher::ThreadProc() {
  while (platform::KeyReader::WaitForKey(stop_)) {
    const int key = platform::KeyReader::ReadKey();
    if (key == platform::kKeyEscape) {
      OnEscape();
      return;
    }
    if (key >= 0) {
      StoreKey(key);
      SignalKey();
    }
  }
}

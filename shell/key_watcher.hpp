#pragma once
#include <atomic>
#include <thread>
#include <vector>

#include "platform/auto_reset_event.hpp"
#include "platform/interrupt_signals.hpp"
#include "platform/key_reader.hpp"
#include "platform/wake_pipe.hpp"

// Lets the user stop a long command with Esc. While it exists and a terminal
// is there to read, a thread waits for keys: Esc sets the abort flag and the
// further flags; any other key is stored and announced through the key event.
// The thread sleeps in the wait until a key comes or the watcher ends, which
// wakes it at once; without a terminal no thread runs at all.
class CKeyWatcher {
 public:
  explicit CKeyWatcher(std::atomic<bool>* abort_flag,
                       const std::vector<std::atomic<bool>*>& further_flags = {});
  ~CKeyWatcher();
  CKeyWatcher(const CKeyWatcher&) = delete;
  CKeyWatcher& operator=(const CKeyWatcher&) = delete;

  void SetFlags(bool value);
  void OnEscape();
  void StoreKey(int key);
  // The last key other than Esc, or 0; taking it clears it.
  int TakeKey();
  void SignalKey();
  platform::AutoResetEvent& GetKeyEvent() { return key_event_; }
  // True when a thread reads the keyboard (a terminal is open).
  bool IsWatching() const { return thread_.joinable(); }
  // True while a key is stored and not yet taken.
  bool HasKey() const { return last_key_.load() != 0; }
  // True once Esc (or Ctrl-C) stopped the command.
  bool EscapePressed() const { return abort_flag_->load(); }

  // The watcher of the running command, for code that must ask the user
  // something while it runs (a second key reader would lose keys to the
  // watcher's thread); null when none runs. A watcher made while another
  // runs stands in for it until it ends.
  static CKeyWatcher* Running();

 private:
  void ThreadProc();

  std::atomic<bool>* abort_flag_;
  std::atomic<int> last_key_{0};
  std::vector<std::atomic<bool>*> further_flags_;
  // Ctrl-C sets every flag that Esc sets.
  platform::AbortFlagsOnInterrupt interrupts_;
  platform::AutoResetEvent key_event_;
  platform::KeyReaderSession session_;
  platform::WakePipe stop_;
  std::thread thread_;
  CKeyWatcher* outer_ = nullptr;
};

#pragma once

// The one keyboard reader of the program: polls the controlling terminal for
// single key presses without waiting for a line end. Used by the Esc watcher,
// confirmations and the upload key commands. Without a terminal it reads
// nothing.
namespace platform {

class WakePipe;

inline constexpr int kKeyEscape = 27;
// Prefix code of a function or arrow key, followed by the key's own code.
inline constexpr int kKeyExtendedPrefix = 224;

class KeyReader {
 public:
  // Puts the terminal into single-key mode while at least one session is open;
  // the terminal is restored when the last one closes, at exit and on signals.
  static bool OpenSession();
  static void CloseSession();

  // True when a key code is waiting (never blocks).
  static bool KeyAvailable();
  // Blocks, with no time limit, until a key code may be waiting (true) or
  // the pipe is woken (false; at once for a pipe that is not valid). Without
  // an open terminal only the pipe ends the wait.
  static bool WaitForKey(const WakePipe& wake);
  // Takes the next key code: a character, 27 for a lone Esc, or 224 followed
  // by a code for arrow and function keys. Returns -1 when none is waiting.
  static int ReadKey();
};

// Opens a key-reading session for the lifetime of the object.
class KeyReaderSession {
 public:
  KeyReaderSession() : open_(KeyReader::OpenSession()) {}
  ~KeyReaderSession() {
    if (open_) KeyReader::CloseSession();
  }
  KeyReaderSession(const KeyReaderSession&) = delete;
  KeyReaderSession& operator=(const KeyReaderSession&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

}  // namespace platform

/*
 * Reads single key presses from the controlling terminal through one process-wide state guarded by
 * a mutex. OpenSession and CloseSession keep a count: the first open switches /dev/tty to
 * non-canonical, no-echo reads that return at once, and the last close restores the saved mode and
 * drops queued keys. KeyAvailable and ReadKey go through FillPending, which reads one key into a
 * queue and turns an escape sequence into the prefix code plus its final byte. WaitForKey blocks
 * outside the lock until the terminal or a wake pipe is readable.
 */
#include "platform/key_reader.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/console_print.hpp"
#include "platform/wake_pipe.hpp"

namespace platform {
namespace {

std::mutex g_mutex;
int g_fd = -1;
int g_sessions = 0;
bool g_saved = false;
struct termios g_saved_mode {};
std::deque<int> g_pending;

// A lone Esc is told apart from a sequence only because no further byte arrives within this many
// milliseconds.
constexpr int kEscapeFollowMs = 30;

void RestoreTerminal() {
  if (g_fd >= 0 && g_saved) tcsetattr(g_fd, TCSANOW, &g_saved_mode);
}

// Resetting to SIG_DFL and raising again lets the signal end the program as it would have, but
// only after the terminal mode and pending output are restored.
void RestoreOnSignal(int sig) {
  RestoreTerminal();
  WritePendingConsoleOutput();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void InstallRestoreHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RestoreTerminal);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    // Only signals still at their default action get this handler, so an ignored signal or a
    // handler already installed is left alone.
    if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      std::signal(sig, RestoreOnSignal);
    }
  }
}

bool ByteWaiting(int timeout_ms) {
  struct pollfd pfd {
    g_fd, POLLIN, 0
  };
  return poll(&pfd, 1, timeout_ms) == 1 && (pfd.revents & POLLIN) != 0;
}

int ReadByte() {
  unsigned char byte = 0;
  return (read(g_fd, &byte, 1) == 1) ? byte : -1;
}

// An escape sequence (arrow or function key) becomes the prefix code and the
// sequence's final byte, so it is never mistaken for a lone Esc.
void QueueEscapeSequence() {
  if (!ByteWaiting(kEscapeFollowMs)) {
    g_pending.push_back(kKeyEscape);
    return;
  }
  int next = ReadByte();
  // Any byte other than '[' or 'O' means Esc was pressed followed by an ordinary key, so both are
  // queued as they are.
  if (next != '[' && next != 'O') {
    g_pending.push_back(kKeyEscape);
    if (next >= 0) g_pending.push_back(next);
    return;
  }
  int last = next;
  // Bytes are read until a final byte in 0x40–0x7E; for example ESC [ 1 ; 5 A queues 224 and then
  // 'A'. If the sequence stops arriving, the last byte read is used.
  while (ByteWaiting(kEscapeFollowMs)) {
    last = ReadByte();
    if (last < 0 || (last >= 0x40 && last <= 0x7E)) break;
  }
  g_pending.push_back(kKeyExtendedPrefix);
  g_pending.push_back(last < 0 ? 0 : last);
}

void FillPending() {
  // It reads only when the queue is empty, so keys leave in the order they were typed, and a poll
  // timeout of 0 keeps it from blocking.
  if (!g_pending.empty() || g_fd < 0 || !ByteWaiting(0)) return;
  const int byte = ReadByte();
  if (byte == kKeyEscape) {
    QueueEscapeSequence();
  } else if (byte >= 0) {
    g_pending.push_back(byte);
  }
}

}  // namespace

bool KeyReader::OpenSession() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_sessions == 0) {
    g_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (g_fd < 0) return false;
    // When the mode cannot be read, the session still opens and reads bytes, but the terminal mode
    // stays as it was.
    if (tcgetattr(g_fd, &g_saved_mode) == 0) {
      g_saved = true;
      InstallRestoreHandlers();
      struct termios raw = g_saved_mode;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      // VMIN and VTIME of 0 make read return at once with whatever bytes are there, even none.
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 0;
      tcsetattr(g_fd, TCSANOW, &raw);
    }
  }
  ++g_sessions;
  return true;
}

void KeyReader::CloseSession() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // A close without an open session does nothing, and only the last close releases the terminal.
  if (g_sessions == 0 || --g_sessions > 0) return;
  RestoreTerminal();
  g_saved = false;
  close(g_fd);
  g_fd = -1;
  g_pending.clear();
}

bool KeyReader::KeyAvailable() {
  std::lock_guard<std::mutex> lock(g_mutex);
  FillPending();
  return !g_pending.empty();
}

bool KeyReader::WaitForKey(const WakePipe& wake) {
  if (!wake.IsValid()) return false;
  int terminal = -1;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_pending.empty()) return true;
    // The descriptor is copied under the lock and polled without it, so other threads can take
    // keys while this one waits.
    terminal = g_fd;
  }
  struct pollfd fds[2] = {{wake.ReadFd(), POLLIN, 0}, {terminal, POLLIN, 0}};
  for (;;) {
    // A negative descriptor is skipped by poll: a terminal that is gone (or
    // was never there) leaves the pipe alone to end the wait.
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[0].revents & POLLIN) != 0) return false;
    if ((fds[1].revents & POLLIN) != 0) return true;
    // A hang-up or error with no data is dropped from the set; otherwise poll would keep returning
    // it at once.
    if (fds[1].revents != 0) fds[1].fd = -1;  // hung up: read it no more
  }
}

int KeyReader::ReadKey() {
  std::lock_guard<std::mutex> lock(g_mutex);
  FillPending();
  if (g_pending.empty()) return -1;
  const int key = g_pending.front();
  g_pending.pop_front();
  return key;
}

}  // namespace platform

#pragma once

namespace platform {

// A pipe whose read end a thread adds to the descriptors it polls, so that
// another thread can wake it at once. Once woken it stays readable: every
// later poll returns at once too.
class WakePipe {
 public:
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  // False when no pipe could be made (no descriptors left).
  bool IsValid() const { return read_fd_ >= 0; }
  int ReadFd() const { return read_fd_; }
  void Wake();
  bool IsWoken() const;

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace platform

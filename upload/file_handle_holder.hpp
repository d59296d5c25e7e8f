/*
 * Owns one POSIX file descriptor and closes it on destruction or Reset. Copying is deleted, so
 * only one holder ever closes a descriptor.
 */
#pragma once
#include <unistd.h>

// Owns one open file descriptor and closes it when it goes.
class CFileHandleHolder {
 public:
  static constexpr int kInvalid = -1;

  CFileHandleHolder() = default;
  explicit CFileHandleHolder(int fd) : fd_(fd) {}
  ~CFileHandleHolder() { Close(); }
  CFileHandleHolder(const CFileHandleHolder&) = delete;
  CFileHandleHolder& operator=(const CFileHandleHolder&) = delete;

  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (IsValid()) ::close(fd_);
    // Setting kInvalid after closing means a second Close, or the destructor, does not close
    // again.
    fd_ = kInvalid;
  }
  bool IsValid() const { return fd_ != kInvalid; }
  int Get() const { return fd_; }

 private:
  int fd_ = kInvalid;
};

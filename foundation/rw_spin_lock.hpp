#pragma once
#include <atomic>
#include <cstdint>

// A small reader/writer lock for data held only for a few instructions. It
// never sleeps in the kernel: a thread that cannot enter yields the rest of its
// time slice and tries again. A writer that has raised its flag keeps new
// readers out, so writers are not starved. Not re-entrant: a thread must not
// take either side while it holds the other.
class CRWSpinLock {
 public:
  // A reader limit of 0 lets any number of readers in together.
  explicit CRWSpinLock(int32_t reader_limit = 0) : reader_limit_(reader_limit) {}
  CRWSpinLock(const CRWSpinLock&) = delete;
  CRWSpinLock& operator=(const CRWSpinLock&) = delete;

  // Takes the read side; false when timeout_ms (0: wait for ever) has passed.
  // The clock is looked at only after every 1000 failed tries.
  bool LockRead(uint32_t timeout_ms = 0);
  void UnlockRead();
  void LockWrite();
  void UnlockWrite();

 private:
  std::atomic<int32_t> readers_{0};
  std::atomic<int32_t> writer_{0};
  const int32_t reader_limit_;
};

// Holds the write side of a lock for a scope.
class CWriteLockGuard {
 public:
  explicit CWriteLockGuard(CRWSpinLock& lock) : lock_(&lock) { lock_->LockWrite(); }
  ~CWriteLockGuard() { lock_->UnlockWrite(); }
  CWriteLockGuard(const CWriteLockGuard&) = delete;
  CWriteLockGuard& operator=(const CWriteLockGuard&) = delete;

 private:
  CRWSpinLock* lock_;
};

// Holds the read side of a lock for a scope (always waits until it gets in).
class CReadLockGuard {
 public:
  explicit CReadLockGuard(CRWSpinLock& lock) : lock_(&lock) { lock_->LockRead(0); }
  ~CReadLockGuard() { lock_->UnlockRead(); }
  CReadLockGuard(const CReadLockGuard&) = delete;
  CReadLockGuard& operator=(const CReadLockGuard&) = delete;

 private:
  CRWSpinLock* lock_;
};

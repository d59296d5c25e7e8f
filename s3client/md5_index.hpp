#pragma once
#include <map>
#include <string>

#include "foundation/rw_spin_lock.hpp"

// The objects of one bucket by content, shared by the threads of one upload
// command: ETag -> key of an object that has it (the first key wins). Lookups
// hold the read side of the lock; insertions and the refill by a listing hold
// the write side.
struct MD5_INDEX {
  std::map<std::string, std::string> index;
  std::string bucket;
  CRWSpinLock lock{0};
};

inline void LockMD5Index(MD5_INDEX& index) {
  index.lock.LockRead(0);
}
inline void UnlockMD5Index(MD5_INDEX& index) {
  index.lock.UnlockRead();
}
inline void LockMD5IndexForWrite(MD5_INDEX& index) {
  index.lock.LockWrite();
}
inline void UnlockMD5IndexForWrite(MD5_INDEX& index) {
  index.lock.UnlockWrite();
}

#include "foundation/rw_spin_lock.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(RWSpinLock, ReadersShareWhenUnlimited) {
  CRWSpinLock lock(0);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(lock.LockRead(10));
  for (int i = 0; i < 5; ++i) lock.UnlockRead();
  lock.LockWrite();
  lock.UnlockWrite();
}

TEST(RWSpinLock, ReaderLimitKeepsExtraReaderOut) {
  CRWSpinLock lock(2);
  ASSERT_TRUE(lock.LockRead(0));
  ASSERT_TRUE(lock.LockRead(0));
  EXPECT_FALSE(lock.LockRead(5));
  lock.UnlockRead();
  EXPECT_TRUE(lock.LockRead(5));
  lock.UnlockRead();
  lock.UnlockRead();
}

TEST(RWSpinLock, HeldWriterTimesOutReader) {
  CRWSpinLock lock;
  lock.LockWrite();
  EXPECT_FALSE(lock.LockRead(50));
  lock.UnlockWrite();
  EXPECT_TRUE(lock.LockRead(50));
  lock.UnlockRead();
}

TEST(RWSpinLock, WaitingWriterKeepsNewReadersOut) {
  CRWSpinLock lock;
  ASSERT_TRUE(lock.LockRead(0));
  std::atomic<bool> writer_in{false};
  std::thread writer([&] {
    lock.LockWrite();
    writer_in = true;
    lock.UnlockWrite();
  });
  // Once the writer has raised its flag, new readers are refused.
  while (lock.LockRead(1)) lock.UnlockRead();
  EXPECT_FALSE(writer_in.load());
  lock.UnlockRead();
  writer.join();
  EXPECT_TRUE(writer_in.load());
}

TEST(RWSpinLock, WritersExcludeEachOther) {
  CRWSpinLock lock;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        CWriteLockGuard guard(lock);
        ++counter;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, 40000);
}

TEST(RWSpinLock, GuardsReleaseOnException) {
  CRWSpinLock lock;
  try {
    CWriteLockGuard guard(lock);
    throw std::runtime_error("leave the scope");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(lock.LockRead(10));
  lock.UnlockRead();
  { CReadLockGuard reader(lock); }
  CWriteLockGuard writer(lock);
}

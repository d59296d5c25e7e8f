#include "upload/slot_scheduler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "s3client/md5_index.hpp"
#include "upload/multipart_parts.hpp"
#include "upload/multipart_upload_manager.hpp"

// The upload scheduler with an injected transfer: how many jobs run at
// once, that every started job is completed once on the scheduler's own
// thread, that a stop ends the starting of jobs, and that the parts of one
// file run on several slots together. Also run under ThreadSanitizer.

namespace {

using namespace std::chrono_literals;

struct Counters {
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::atomic<int> runs{0};

  void Enter() {
    const int now = ++running;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    ++runs;
  }
  void Leave() { --running; }
};

SlotSchedulerHooks CountingHooks(int jobs, Counters& counters, int& prepared, int& completed,
                                 std::thread::id main_thread) {
  SlotSchedulerHooks hooks;
  hooks.prepare = [&prepared, jobs](size_t, UPLOAD_THREAD_PARMS& job) {
    if (prepared == jobs) return false;
    job.LocalPath = "file" + std::to_string(prepared++);
    return true;
  };
  hooks.run = [&counters](UPLOAD_THREAD_PARMS&) {
    counters.Enter();
    std::this_thread::sleep_for(2ms);
    counters.Leave();
  };
  hooks.complete = [&completed, main_thread](size_t, UPLOAD_THREAD_PARMS&) {
    EXPECT_EQ(std::this_thread::get_id(), main_thread);
    ++completed;
  };
  return hooks;
}

}  // namespace

TEST(SlotScheduler, NeverRunsMoreJobsThanSlots) {
  for (const size_t slots : {1u, 3u, 8u}) {
    Counters counters;
    int prepared = 0;
    int completed = 0;
    SlotSchedulerSettings settings;
    settings.slots = slots;
    CSlotScheduler scheduler(
        settings, CountingHooks(40, counters, prepared, completed, std::this_thread::get_id()));
    scheduler.Run();
    EXPECT_EQ(completed, 40);
    EXPECT_EQ(counters.runs.load(), 40);
    EXPECT_LE(counters.most.load(), static_cast<int>(slots));
    EXPECT_GE(counters.most.load(), 1);
  }
}

TEST(SlotScheduler, EachSlotRunsItsJobsOnOneThreadOfItsOwn) {
  // Threads are kept from job to job, not made per file; a slot's thread
  // never runs another slot's job, and a job finds its record fresh.
  std::mutex mutex;
  std::map<std::string, std::set<std::thread::id>> threads_of_slot;
  std::set<std::thread::id> all_threads;
  int prepared = 0;
  int completed = 0;
  SlotSchedulerSettings settings;
  settings.slots = 4;
  SlotSchedulerHooks hooks;
  hooks.prepare = [&](size_t slot, UPLOAD_THREAD_PARMS& job) {
    EXPECT_TRUE(job.Bucket.empty() && !job.Skipped);
    if (prepared == 60) return false;
    ++prepared;
    job.Bucket = std::to_string(slot);
    return true;
  };
  hooks.run = [&](UPLOAD_THREAD_PARMS& job) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      threads_of_slot[job.Bucket].insert(std::this_thread::get_id());
      all_threads.insert(std::this_thread::get_id());
    }
    job.Skipped = true;
    std::this_thread::sleep_for(1ms);
  };
  hooks.complete = [&](size_t slot, UPLOAD_THREAD_PARMS& job) {
    EXPECT_EQ(job.Bucket, std::to_string(slot));
    EXPECT_TRUE(job.Skipped);
    ++completed;
  };
  CSlotScheduler scheduler(settings, hooks);
  scheduler.Run();
  EXPECT_EQ(completed, 60);
  EXPECT_LE(all_threads.size(), 4u);
  for (const auto& [slot, threads] : threads_of_slot) EXPECT_EQ(threads.size(), 1u) << slot;
  // A second run of the same scheduler starts its threads again.
  prepared = 50;
  scheduler.Run();
  EXPECT_EQ(completed, 70);
}

TEST(SlotScheduler, StopEndsStartingButEveryStartedJobIsCompleted) {
  Counters counters;
  int prepared = 0;
  int completed = 0;
  bool failed = false;
  SlotSchedulerSettings settings;
  settings.slots = 4;
  SlotSchedulerHooks hooks =
      CountingHooks(100, counters, prepared, completed, std::this_thread::get_id());
  // The jobs after the failing one wait until its failure is seen, so that
  // the stop finds jobs left however the slot threads are scheduled.
  std::atomic<bool> failure_seen{false};
  hooks.run = [&counters, &failure_seen](UPLOAD_THREAD_PARMS& job) {
    counters.Enter();
    job.Skipped = job.LocalPath == "file5";  // the failure of this job
    if (std::stoi(job.LocalPath.substr(4)) > 5) {
      while (!failure_seen.load()) std::this_thread::sleep_for(1ms);
    }
    counters.Leave();
  };
  hooks.complete = [&](size_t, UPLOAD_THREAD_PARMS& job) {
    ++completed;
    if (job.Skipped) {
      failed = true;
      failure_seen = true;
    }
  };
  hooks.stopped = [&failed] { return failed; };
  CSlotScheduler scheduler(settings, hooks);
  scheduler.Run();
  EXPECT_TRUE(failed);
  EXPECT_EQ(completed, prepared);
  EXPECT_EQ(counters.runs.load(), prepared);
  // Nothing starts after the failure: file0 to file5, and at most one job
  // held on each of the three other slots.
  EXPECT_GE(prepared, 6);
  EXPECT_LE(prepared, 6 + 3);
}

TEST(SlotScheduler, FourPartsOfOneFileRunOnFourSlotsTogether) {
  CMultiPartUploadManager manager;
  MULTIPART_UPLOAD_INFO info;
  info.FileSize = 4 * kMinPartSize;
  info.PartSize = kMinPartSize;
  BuildPartTable(info, {});
  manager.StoreUpload("U", "/big", info);

  std::mutex mutex;
  std::condition_variable all_in;
  int inside = 0;
  std::atomic<int> together{0};
  SlotSchedulerSettings settings;
  settings.slots = 4;
  SlotSchedulerHooks hooks;
  hooks.prepare = [&](size_t, UPLOAD_THREAD_PARMS& job) {
    job.Part.UploadId = "U";
    return manager.GetNextPart(job.Part);
  };
  hooks.run = [&](UPLOAD_THREAD_PARMS& job) {
    std::unique_lock<std::mutex> lock(mutex);
    ++inside;
    all_in.notify_all();
    if (all_in.wait_for(lock, 10s, [&] { return inside == 4; })) ++together;
    job.Part.ETag = "e" + std::to_string(job.Part.PartNumber);
  };
  hooks.complete = [&](size_t, UPLOAD_THREAD_PARMS& job) { manager.CommitPart(job.Part); };
  CSlotScheduler scheduler(settings, hooks);
  scheduler.Run();
  EXPECT_EQ(together.load(), 4);
  UPLOAD_PART_REQUEST part;
  part.UploadId = "U";
  EXPECT_TRUE(manager.AreAllPartsDone(part));
}

TEST(SlotScheduler, KeysWakeTheSchedulerWhileJobsRun) {
  std::atomic<bool> release{false};
  int prepared = 0;
  int keys = 0;
  SlotSchedulerSettings settings;
  settings.slots = 1;
  SlotSchedulerHooks hooks;
  CSlotScheduler* self = nullptr;
  hooks.prepare = [&](size_t, UPLOAD_THREAD_PARMS&) { return prepared++ == 0; };
  hooks.run = [&](UPLOAD_THREAD_PARMS&) {
    self->Queue().Post({CompletionEvent::Kind::kKey, 0});
    while (!release.load()) std::this_thread::sleep_for(1ms);
  };
  hooks.complete = [](size_t, UPLOAD_THREAD_PARMS&) {};
  hooks.after_event = [&] {
    ++keys;
    release = true;
  };
  CSlotScheduler scheduler(settings, hooks);
  self = &scheduler;
  scheduler.Run();
  EXPECT_GE(keys, 2);  // the key, then the job's end
}

TEST(MD5Index, ConcurrentLookupsAndInsertionsKeepTheFirstKey) {
  MD5_INDEX index;
  std::vector<std::thread> threads;
  std::atomic<int> hits{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        const std::string etag = "etag" + std::to_string(i % 50);
        LockMD5IndexForWrite(index);
        index.index.emplace(etag, "key" + std::to_string(t));
        UnlockMD5IndexForWrite(index);
        LockMD5Index(index);
        if (index.index.count(etag) == 1) ++hits;
        UnlockMD5Index(index);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(index.index.size(), 50u);
  EXPECT_EQ(hits.load(), 4 * 100);
}

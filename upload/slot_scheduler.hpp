#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "s3client/http_handle.hpp"
#include "upload/completion_queue.hpp"
#include "upload/upload_thread_parms.hpp"

// What the scheduler asks of the command that runs it. Every hook but run is
// called on the scheduler's (main) thread.
struct SlotSchedulerHooks {
  // Fills the job for a free slot; false when no job can start now.
  std::function<bool(size_t slot, UPLOAD_THREAD_PARMS& job)> prepare;
  // The job is about to run on the slot's thread.
  std::function<void(size_t slot, UPLOAD_THREAD_PARMS& job)> starting;
  // The slot's thread could not be made: the job did not run.
  std::function<void(size_t slot, UPLOAD_THREAD_PARMS& job, const std::string& reason)>
      start_failed;
  // The transfer, on the slot's own thread.
  std::function<void(UPLOAD_THREAD_PARMS& job)> run;
  // The slot's thread has ended the job; its outputs are final.
  std::function<void(size_t slot, UPLOAD_THREAD_PARMS& job)> complete;
  // After each wake-up by a thread's end or a key (stop on error, keys).
  std::function<void()> after_event;
  // A wait of the full time-out passed with nothing to report.
  std::function<void()> timeout;
  // True while no new job may start (Esc, stop on error).
  std::function<bool()> stopped;
  // The number of running threads after each filling.
  std::function<void(uint32_t running)> running_changed;
};

struct SlotSchedulerSettings {
  size_t slots = 1;
  std::chrono::milliseconds status_interval{10000};
  // Early reaping: with more than reap_above threads running, threads that
  // have ended are completed before new jobs start.
  bool early_reaping = false;
  uint32_t reap_above = 0;
};

// Keeps up to `slots` jobs running, each on its slot's thread, and waits for
// their ends and for keys on one completion queue. A slot's thread is made
// for its first job and runs every later job of the slot; it posts the end
// of a job as its last touch of the job record, and the scheduler reads the
// job's outputs and hands out the next job only after it took that event, so
// that no slot record is touched by two threads at once. The threads end,
// and are joined, when the scheduler runs out of jobs or goes. Each slot
// keeps one connection for all its jobs, closed by its own thread.
class CSlotScheduler {
 public:
  CSlotScheduler(SlotSchedulerSettings settings, SlotSchedulerHooks hooks);
  ~CSlotScheduler();
  CSlotScheduler(const CSlotScheduler&) = delete;
  CSlotScheduler& operator=(const CSlotScheduler&) = delete;

  // Runs until no job runs and no new one can start.
  void Run();
  CCompletionQueue& Queue() { return queue_; }
  // The job of a busy slot (for the in-progress list); null when free.
  const UPLOAD_THREAD_PARMS* BusyJob(size_t slot) const;
  size_t SlotCount() const { return slots_.size(); }

 private:
  struct Slot {
    UPLOAD_THREAD_PARMS job;
    std::thread thread;
    HttpHandle connection;  // the slot thread's own
    bool busy = false;      // main thread only
    // The hand-over to the slot's thread.
    std::mutex mutex;
    std::condition_variable wake;
    bool job_ready = false;
    bool quit = false;
  };

  void Fill();
  bool StartSlot(size_t index);
  bool EnsureThread(size_t index, std::string& reason);
  void SlotThread(size_t index);
  void Finish(size_t index);
  void WaitAndHandle();
  void JoinAll();

  SlotSchedulerSettings settings_;
  SlotSchedulerHooks hooks_;
  std::vector<Slot> slots_;
  CCompletionQueue queue_;
  uint32_t running_ = 0;
};

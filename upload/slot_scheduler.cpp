/*
 * Runs upload jobs on a fixed set of slot threads, driven from one main loop. Run alternates Fill,
 * which gives each free slot a job that the prepare hook fills, with WaitAndHandle, which takes
 * end events from the completion queue and finishes the ended slot's job on the main thread. Each
 * slot thread waits on its condition variable for job_ready, runs the job, clears job_ready and
 * posts kSlotEnded. busy and running_ change only on the main thread. Threads are made for a
 * slot's first job and joined by JoinAll when Run ends or the scheduler is destroyed.
 */
#include "upload/slot_scheduler.hpp"

#include <system_error>

#include "platform/transfer_thread_signals.hpp"

CSlotScheduler::CSlotScheduler(SlotSchedulerSettings settings, SlotSchedulerHooks hooks)
    : settings_(settings),
      hooks_(std::move(hooks)),
      slots_(settings.slots == 0 ? 1 : settings.slots) {}

CSlotScheduler::~CSlotScheduler() {
  // Joining here keeps a slot thread from outliving the slots_ and hooks_ it reaches through this.
  JoinAll();
}

const UPLOAD_THREAD_PARMS* CSlotScheduler::BusyJob(size_t slot) const {
  if (slot >= slots_.size() || !slots_[slot].busy) return nullptr;
  return &slots_[slot].job;
}

void CSlotScheduler::JoinAll() {
  for (Slot& slot : slots_) {
    if (!slot.thread.joinable()) continue;
    {
      std::lock_guard<std::mutex> lock(slot.mutex);
      // quit is set under the slot's mutex so the thread's wait predicate cannot miss it between
      // its check and its sleep.
      slot.quit = true;
    }
    slot.wake.notify_one();
    slot.thread.join();
    // Clearing quit after the join lets a later EnsureThread make a thread for this slot that does
    // not end at once.
    slot.quit = false;
  }
}

// Runs the slot's jobs one after the other until told to quit.
void CSlotScheduler::SlotThread(size_t index) {
  platform::BlockBrokenPipeSignalInThisThread();
  Slot& slot = slots_[index];
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(slot.mutex);
      slot.wake.wait(lock, [&slot] { return slot.job_ready || slot.quit; });
      // job_ready is tested before quit, so a job handed over together with a quit still runs; the
      // loop ends only on quit with no job waiting.
      if (!slot.job_ready) break;
    }
    hooks_.run(slot.job);
    {
      std::lock_guard<std::mutex> lock(slot.mutex);
      slot.job_ready = false;
    }
    // Posting is the thread's last touch of slot.job, so Finish on the main thread may read and
    // reset it once it takes this event.
    queue_.Post({CompletionEvent::Kind::kSlotEnded, index});
  }
  slot.connection.reset();
}

bool CSlotScheduler::EnsureThread(size_t index, std::string& reason) {
  Slot& slot = slots_[index];
  if (slot.thread.joinable()) return true;
  try {
    slot.thread = std::thread([this, index] { SlotThread(index); });
    return true;
  } catch (const std::system_error& error) {
    reason = error.what();
    return false;
  }
}

bool CSlotScheduler::StartSlot(size_t index) {
  Slot& slot = slots_[index];
  slot.job = UPLOAD_THREAD_PARMS();
  // No job leaves the slot free and returns false, which ends Fill.
  if (!hooks_.prepare(index, slot.job)) return false;
  slot.job.Connection = &slot.connection;
  if (hooks_.starting) hooks_.starting(index, slot.job);
  std::string reason;
  if (!EnsureThread(index, reason)) {
    if (hooks_.start_failed) hooks_.start_failed(index, slot.job, reason);
    slot.job = UPLOAD_THREAD_PARMS();
    // A failed thread still returns true: the job is reported through start_failed and dropped,
    // the slot stays free, and Fill offers it the next job.
    return true;
  }
  {
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.job_ready = true;
  }
  slot.wake.notify_one();
  slot.busy = true;
  ++running_;
  return true;
}

void CSlotScheduler::Fill() {
  while (running_ < slots_.size() && !(hooks_.stopped && hooks_.stopped())) {
    size_t free_slot = 0;
    while (free_slot < slots_.size() && slots_[free_slot].busy) ++free_slot;
    if (free_slot == slots_.size() || !StartSlot(free_slot)) break;
  }
  if (hooks_.running_changed) hooks_.running_changed(running_);
}

void CSlotScheduler::Finish(size_t index) {
  Slot& slot = slots_[index];
  hooks_.complete(index, slot.job);
  slot.job = UPLOAD_THREAD_PARMS();
  slot.busy = false;
  --running_;
}

void CSlotScheduler::WaitAndHandle() {
  bool full_wait = true;
  for (;;) {
    // The first wait is the full status interval, later ones poll. Example: early_reaping, 4
    // slots, reap_above 2, 4 running: one end leaves 3 > 2, so the queue is polled at 0 ms; a
    // second end leaves 2 and the loop returns to Fill.
    const auto timeout = full_wait ? settings_.status_interval : std::chrono::milliseconds(0);
    const std::optional<CompletionEvent> event = queue_.WaitFor(timeout);
    if (!event) {
      // The timeout hook fires only after a full-length wait, never after an empty poll.
      if (full_wait && hooks_.timeout) hooks_.timeout();
      return;
    }
    if (event->kind == CompletionEvent::Kind::kSlotEnded) Finish(event->slot);
    if (hooks_.after_event) hooks_.after_event();
    // Without early reaping, or with one slot, each wake-up handles one event and returns to Fill.
    if (!(settings_.early_reaping && slots_.size() > 1 && running_ > settings_.reap_above)) {
      return;
    }
    full_wait = false;
  }
}

void CSlotScheduler::Run() {
  for (;;) {
    Fill();
    if (running_ == 0) break;
    WaitAndHandle();
  }
  JoinAll();
}

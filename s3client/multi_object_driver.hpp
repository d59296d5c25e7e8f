#pragma once
#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "s3client/aws_client.hpp"
#include "s3client/esc_cut.hpp"
#include "s3client/s3_work_queue.hpp"
#include "s3client/work_state_signal.hpp"

// One request per entry on worker threads, for the operations over a listing
// (delete, restore). The driver runs list -> confirm -> queue -> report in
// list order -> cancel once for all of them; the operation is the only part
// that differs.
//
// An Operation is a copyable callable
//   void(AWS& client, const std::string& bucket, const AWS_S3_Object& entry,
//        AWS_RESULT_DATA& result, HttpHandle* holder)
// that sends the entry's request on the worker's handle and leaves its
// outcome in result.

// Works off the posted entries with the operation. Every entry it takes ends
// final (QUEUE_DONE or QUEUE_ERROR) with its outcome in *entry->result, also
// when the request throws; an entry discarded once the abort flag is set ends
// QUEUE_NOT_TAKEN, unsent.
template <typename Operation>
class CObjectOperationWorkQueue : public CS3WorkQueue<AWS_S3_Object*> {
 public:
  CObjectOperationWorkQueue(std::size_t thread_count, bool start_now, AWS* client,
                            std::string bucket, Operation operation)
      : CS3WorkQueue<AWS_S3_Object*>(thread_count, start_now, client),
        bucket_(std::move(bucket)),
        operation_(std::move(operation)) {}

  // Blocks (without spinning) until the posted entry is final or discarded.
  uint32_t WaitForEntry(const AWS_S3_Object& entry) {
    return signal_.WaitFor(entry, IsEndedWorkState);
  }

 protected:
  void OnItemDiscarded(AWS_S3_Object* const& entry) override {
    signal_.Publish(*entry, QUEUE_NOT_TAKEN);
  }

  void ProcessItem(AWS_S3_Object* entry, std::size_t thread_index) override {
    AWS_RESULT_DATA outcome;
    try {
      operation_(Client(), bucket_, *entry, outcome, HandleSlot(thread_index));
    } catch (const std::exception& error) {
      outcome.SetInternalError(kInternalErrorInternal, error.what());
    } catch (...) {
      outcome.SetInternalError(kInternalErrorInternal, "The request failed unexpectedly.");
    }
    *entry->result = outcome;
    signal_.Publish(*entry, outcome.RequestFailure() ? QUEUE_ERROR : QUEUE_DONE);
  }

 private:
  std::string bucket_;
  Operation operation_;
  CWorkStateSignal signal_;
};

// How an operation over a listing reports to its command.
struct MultiObjectReport {
  S3ObjectCallback callback = nullptr;
  void* callback_data = nullptr;
  S3ConfirmCallback confirm = nullptr;
  uint64_t threshold = 0;
  AWS_Statistics* statistics = nullptr;
  const char* cancel_text = "";
};

// Confirms, applies the queue's operation to every non-folder entry on
// min(entries, qmaxthreads) worker threads (none in simulation), and reports
// each entry in list order once its own request has ended. A non-zero
// callback answer or the abort flag stops the queue: requests in flight end,
// entries not yet taken are never sent nor reported. Once the abort flag is
// set no worker takes another entry, so no request starts after Esc. The
// result becomes internal error 18 with the cancel text after a callback's
// stop, and after Esc only when it left an entry untried or cut a request
// short (or in simulation): an Esc that comes once every entry was tried
// leaves the run's own outcome. Returns the
// number of non-folder entries (0 when the confirmation was refused). Queue
// is a CObjectOperationWorkQueue built from (threads, start now, client,
// bucket, queue_arguments...).
template <typename Queue, typename... QueueArguments>
uint64_t ApplyInListOrder(AWS& client, const AWS_S3_Bucket& listing,
                          std::list<AWS_S3_Object>& entries, AWS_RESULT_DATA& result, bool simulate,
                          const MultiObjectReport& report, QueueArguments&&... queue_arguments) {
  const uint64_t total = entries.size();
  if (!simulate && total != 0 && total > report.threshold && report.confirm != nullptr &&
      report.confirm(total) != 0) {
    result.SetInternalError(kInternalErrorCanceled, report.cancel_text);
    return 0;
  }
  const auto max_threads = static_cast<std::size_t>(std::max(1, client.GetQMaxThreads()));
  KCompleteWorkQueue<Queue> queue(WorkerThreadsFor(entries.size(), max_threads), false, &client,
                                  listing.name, std::forward<QueueArguments>(queue_arguments)...);
  // Each entry's outcome lives here while the queue runs; nothing is left
  // behind when the run is cancelled.
  std::vector<AWS_RESULT_DATA> outcomes(simulate ? 0 : entries.size());
  if (!simulate) {
    std::size_t slot = 0;
    for (AWS_S3_Object& entry : entries) {
      if (entry.folder) continue;
      entry.result = &outcomes[slot++];
      entry.lParam.exchange(0);
      queue.Post(&entry);
    }
    queue.StartThreads();
  }
  uint64_t count = 0;
  bool stopped = false;
  bool cancelled = false;
  for (AWS_S3_Object& entry : entries) {
    if (entry.folder) continue;
    ++count;
    result.Reset();
    bool finished = true;
    if (!simulate) {
      // Once stopped, the workers have ended: an entry is final or was never taken.
      const uint32_t state = stopped ? entry.lParam.load() : queue.WaitForEntry(entry);
      finished = IsFinalWorkState(state);
      if (finished) {
        result = *entry.result;
        if (report.statistics != nullptr) {
          if (result.RequestFailure()) {
            report.statistics->AddError(entry.Key, entry.Size, result.GetErrorText(), 0, 0);
          } else {
            report.statistics->AddCompleted(entry.Size);
          }
        }
      }
      if (!finished || CutByEsc(client, result)) cancelled = true;
    }
    int answer = 0;
    if (finished && report.callback != nullptr) {
      answer = report.callback(&entry, listing, &result, count, total, report.callback_data);
    }
    if ((answer != 0 || client.IsAborted()) && !stopped) {
      queue.Stop();
      queue.WaitAll();
      stopped = true;
      if (answer != 0 || simulate) cancelled = true;
    }
  }
  queue.WaitAll();
  for (AWS_S3_Object& entry : entries) {
    if (!entry.folder) entry.result = nullptr;
  }
  if (cancelled) result.SetInternalError(kInternalErrorCanceled, report.cancel_text);
  return count;
}

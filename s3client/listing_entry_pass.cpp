#include "s3client/listing_entry_pass.hpp"

#include "foundation/size_sums.hpp"
#include "s3client/esc_cut.hpp"
#include "s3client/meta_acl_work_queue.hpp"

namespace {

constexpr const char* kListCanceled = "List operation canceled.";
constexpr const char* kConditionFailed = "Error resolving S3 object variables in condition. ";

bool NeedsFetch(const AWS_S3_Object& entry) {
  return !entry.folder && !entry.IsDeleteMarker();
}

// The entry's version for a request: only entries of a versions listing have one.
std::string RequestVersion(const AWS_S3_Object& entry) {
  return entry.IsVersionEntry() ? entry.VersionId : std::string();
}

class EntryPass {
 public:
  explicit EntryPass(ListingEntryPass& pass)
      : pass_(pass), total_(static_cast<uint32_t>(pass.bucket.entries.size())) {}

  // False when the pass ended before the last entry.
  bool Run() {
    if (pass_.callback != nullptr && pass_.announce) {
      pass_.callback(nullptr, pass_.bucket, nullptr, 0, 0, pass_.user_data);
    }
    pass_.announce = false;
    Progress();
    if (pass_.client.GetQMaxThreads() < 2) {
      RunSequential();
    } else {
      RunQueued();
    }
    return !ended_early_;
  }

 private:
  // Steps shared by both passes once an entry's fetches have ended. Returns
  // false when the pass ends after this entry.
  bool Finish(std::list<AWS_S3_Object>::iterator& entry, bool failed) {
    ++checked_;
    ended_early_ = true;
    // A fetch that Esc cut short says nothing about the entry: the pass ends
    // as cancelled without reporting it.
    if (failed && CutByEsc(pass_.client, pass_.result)) return Cancel();
    bool excluded = false;
    if (!failed && pass_.condition != nullptr) excluded = ApplyCondition(entry);
    if (!excluded && pass_.callback != nullptr) {
      pass_.callback(&*entry, pass_.bucket, failed ? &pass_.result : nullptr, 0, 0,
                     pass_.user_data);
    }
    if (failed) return false;
    if (!excluded) ++entry;
    if (pass_.client.IsAborted()) return Cancel();
    Progress();
    ended_early_ = false;
    return true;
  }

  // Ends the pass as cancelled by Esc; always false.
  bool Cancel() {
    ended_early_ = true;
    pass_.result.SetInternalError(kInternalErrorCanceled, kListCanceled);
    return false;
  }

  // Evaluates the condition; erases the entry when it is excluded, and
  // reports an entry whose condition cannot be evaluated before erasing it.
  bool ApplyCondition(std::list<AWS_S3_Object>::iterator& entry) {
    std::string error_text;
    const IListingCondition::Verdict verdict = pass_.condition->Evaluate(*entry, error_text);
    if (verdict == IListingCondition::Verdict::kKeep) return false;
    if (verdict == IListingCondition::Verdict::kError && pass_.callback != nullptr) {
      AWS_RESULT_DATA failure;
      failure.SetInternalError(kInternalErrorCondition, kConditionFailed + error_text);
      pass_.callback(&*entry, pass_.bucket, &failure, 0, 0, pass_.user_data);
    }
    if (entry->folder && pass_.bucket.folderCount > 0) --pass_.bucket.folderCount;
    if (pass_.excluded_count != nullptr) ++*pass_.excluded_count;
    if (pass_.excluded_bytes != nullptr) AddSaturating(*pass_.excluded_bytes, entry->Size);
    pass_.bucket.filtered = true;
    entry = pass_.bucket.entries.erase(entry);
    return true;
  }

  void Progress() {
    if (pass_.progress != nullptr) pass_.progress(checked_, total_);
  }

  // Fetches on this thread; false when a fetch failed.
  bool FetchHere(AWS_S3_Object& entry) {
    if (!NeedsFetch(entry)) return true;
    AWS& client = pass_.client;
    const std::string& bucket = pass_.bucket.name;
    if (pass_.fetch_metadata) {
      entry.headers = client
                          .HeadObject(bucket, entry.Key, RequestVersion(entry), pass_.header_filter,
                                      pass_.result, pass_.holder)
                          .headers;
      if (pass_.result.RequestFailure()) return false;
    }
    if (pass_.fetch_acl) {
      entry.ACL = client
                      .GetObjectACL(bucket, entry.Key, RequestVersion(entry), pass_.grantee_filter,
                                    pass_.result, pass_.holder)
                      .ACL;
      if (pass_.result.RequestFailure()) return false;
    }
    return true;
  }

  void RunSequential() {
    auto& entries = pass_.bucket.entries;
    for (auto entry = entries.begin(); entry != entries.end();) {
      pass_.result.Reset();
      const bool failed = !FetchHere(*entry);
      if (!Finish(entry, failed)) return;
    }
  }

  void RunQueued() {
    auto& entries = pass_.bucket.entries;
    pass_.result.Reset();
    KCompleteWorkQueue<CGetObjectMetaACLWorkQueue> queue(
        WorkerThreadsFor(entries.size(), static_cast<std::size_t>(pass_.client.GetQMaxThreads())),
        false, &pass_.client, pass_.bucket.name, pass_.header_filter, pass_.grantee_filter);
    const uint32_t wanted =
        (pass_.fetch_metadata ? QUEUE_GET_METADATA : 0) | (pass_.fetch_acl ? QUEUE_GET_ACL : 0);
    if (wanted != 0) {
      for (AWS_S3_Object& entry : entries) {
        if (!NeedsFetch(entry)) continue;
        entry.lParam.exchange(wanted);
        queue.Post(&entry);
      }
      queue.StartThreads();
    }
    for (auto entry = entries.begin(); entry != entries.end();) {
      const uint32_t state = queue.WaitForEntry(*entry);
      // Esc left the entry in the queue: it was never sent.
      if (state == QUEUE_NOT_TAKEN) {
        Cancel();
        break;
      }
      const bool failed = state == QUEUE_ERROR;
      if (failed) queue.GetResult(pass_.result);
      if (!Finish(entry, failed)) break;
    }
    // Nothing still queued is needed once the pass has ended.
    queue.Stop();
    queue.WaitAll();
  }

  ListingEntryPass& pass_;
  const uint32_t total_;
  uint32_t checked_ = 0;
  bool ended_early_ = false;
};

}  // namespace

bool RunListingEntryPass(ListingEntryPass& pass) {
  return EntryPass(pass).Run();
}

/*
 * Reports each object of a restore as the listing goes through it. It counts done and failed
 * objects in the RESTORE_CALLBACK_PARMS passed as user_data, and asks for confirmation before the
 * run.
 */
#include "commands/common/restore_callback.hpp"

#include "foundation/display_text.hpp"
#include "s3client/result_data.hpp"
#include "s3client/s3_bucket.hpp"
#include "s3client/version_marks.hpp"
#include "shell/confirmation.hpp"
#include "shell/handler_toolkit.hpp"

namespace {

constexpr int32_t kRestoreAccepted = 202;

}  // namespace

void ClearRestoreCallbackParms(RESTORE_CALLBACK_PARMS& parms) {
  // Assigning a default-made record sets every field back to its initializer.
  parms = RESTORE_CALLBACK_PARMS();
}

std::string RestoreOutcomeLead(int32_t status_code, int32_t days) {
  // 202 is the HTTP Accepted status. Any other code, or a missing result read as 0, is taken as an
  // expiry change.
  if (status_code == kRestoreAccepted) return "Restore request accepted. Restore started for ";
  return "Restore expiry days set to " + std::to_string(days) + " for ";
}

int RestoreObjectCallback(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                          const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                          void* user_data) {
  if (entry == nullptr || user_data == nullptr) return 0;
  auto& parms = *static_cast<RESTORE_CALLBACK_PARMS*>(user_data);
  const std::string path = DisplayText(bucket.name + "/" + entry->Key);
  if (result != nullptr && result->RequestFailure()) {
    PrintS3Error(*result, path, true);
    ++parms.errorCount;
    // The nonzero return asks the listing to stop after the first failure.
    return parms.stopOnError ? -1 : 0;
  }
  // Done is counted before the branch, so simulated objects and objects that needed no request
  // count too.
  ++parms.doneCount;
  const std::string tail = ObjectLineTail(*entry, bucket.name, index, total);
  if (parms.simulate) {
    PrintText("Would restore " + tail);
  } else if (result != nullptr && result->IsNoResponse()) {
    PrintText(path + " : " + result->extra_info + "\n");
  } else {
    PrintText(RestoreOutcomeLead(result != nullptr ? result->status_code : 0, parms.days) + tail);
  }
  return 0;
}

int ConfirmRestoreCallback(uint64_t count) {
  return ConfirmOperation("Confirm restore of ", count);
}

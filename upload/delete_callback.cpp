/*
 * Reports each object of a delete over many objects and counts successes and failures in the
 * DELETE_CALLBACK_PARMS that the caller passes as user_data. The confirmation is left to the
 * shared prompt.
 */
#include "upload/delete_callback.hpp"

#include "foundation/display_text.hpp"
#include "platform/console_print.hpp"
#include "s3client/result_data.hpp"
#include "s3client/s3_bucket.hpp"
#include "s3client/version_marks.hpp"
#include "shell/confirmation.hpp"
#include "shell/handler_toolkit.hpp"

// Assigns a fresh value, so both counters restart at zero and every flag is off.
void ClearDeleteCallbackParms(DELETE_CALLBACK_PARMS& parms) {
  parms = DELETE_CALLBACK_PARMS();
}

int DeleteObjectCallback(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                         const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                         void* user_data) {
  // A call without an entry or without parms is ignored and lets the delete go on.
  if (entry == nullptr || user_data == nullptr) return 0;
  auto& parms = *static_cast<DELETE_CALLBACK_PARMS*>(user_data);
  const std::string path = DisplayText(bucket.name + "/" + entry->Key);
  if (result != nullptr && result->RequestFailure()) {
    PrintS3Error(*result, path, true);
    ++parms.errorCount;
    // A failure is counted whether or not it stops the delete; -1 is returned only with
    // stopOnError.
    return parms.stopOnError ? -1 : 0;
  }
  ++parms.doneCount;
  if (parms.simulate) {
    if (!parms.minimalOutput) {
      PrintText("Would delete " + ObjectLineTail(*entry, bucket.name, index, total));
    }
  } else if (result != nullptr && result->IsNoResponse()) {
    PrintText(path + " : " + result->extra_info + "\n");
  } else if (!parms.minimalOutput) {
    PrintText("Deleted " + ObjectLineTail(*entry, bucket.name, index, total));
  }
  return 0;
}

int ConfirmDeleteCallback(uint64_t count) {
  return ConfirmOperation("Confirm deletion of ", count);
}

#pragma once
#include <cstdint>
#include <string>

#include "s3client/object_callbacks.hpp"

// The report and the confirmation of a restore over many objects.

struct RESTORE_CALLBACK_PARMS {
  bool simulate = false;
  bool stopOnError = false;
  int32_t days = 0;  // printed in the messages
  int32_t errorCount = 0;
  int32_t doneCount = 0;
};

void ClearRestoreCallbackParms(RESTORE_CALLBACK_PARMS& parms);

// "Restore request accepted. Restore started for " (status 202) or
// "Restore expiry days set to N for " (a restored copy whose expiry moved).
std::string RestoreOutcomeLead(int32_t status_code, int32_t days);

// S3ObjectCallback of the restore (user_data: RESTORE_CALLBACK_PARMS).
// Returns -1 after a failure with stop on error, else 0.
int RestoreObjectCallback(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                          const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                          void* user_data);

// S3ConfirmCallback of the restore: "Confirm restore of N objects? [y/n] ".
int ConfirmRestoreCallback(uint64_t count);

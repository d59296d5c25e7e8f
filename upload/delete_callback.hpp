#pragma once
#include <cstdint>

#include "s3client/object_callbacks.hpp"

// The report and the confirmation of a delete over many objects, shared by
// del and the purge after an upload.

struct DELETE_CALLBACK_PARMS {
  bool simulate = false;
  bool stopOnError = false;
  bool minimalOutput = false;
  int32_t errorCount = 0;
  // Objects deleted, or that would be deleted in a simulation.
  int32_t doneCount = 0;
};

void ClearDeleteCallbackParms(DELETE_CALLBACK_PARMS& parms);

// S3ObjectCallback of the delete (user_data: DELETE_CALLBACK_PARMS). Prints
// "Deleted " / "Would delete " and the object's line, or the failure in red;
// counts both. Returns -1 after a failure with stop on error, else 0.
int DeleteObjectCallback(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                         const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                         void* user_data);

// S3ConfirmCallback of the delete: "Confirm deletion of N objects? [y/n] ",
// answered through the running key watcher. 0 goes on, 1 cancels.
int ConfirmDeleteCallback(uint64_t count);

#pragma once
#include <cstdint>

#include "s3client/transfer_statistics.hpp"
#include "upload/local_file_selection.hpp"
#include "upload/put_settings.hpp"
#include "upload/upload_phase.hpp"

class AWS;

// What the end of a put works from: the selection, and what the upload phase
// counted (when it ran).
struct EndOfUploadInput {
  AWS& client;
  const PUT_SETTINGS& settings;
  const PutTarget& target;
  LocalScanResult& selection;
  bool purge_exceeds_limit = false;
  AWS_Statistics* move_statistics = nullptr;  // null when no file was uploaded
  uint32_t move_candidates = 0;
  bool files_left = false;  // the phase ended with files never sent (Esc, stop on error)
};

// Runs the local delete and the purge (never while Esc is in force, never
// asking: the purge limit is the guard), prints the reports and returns the
// command's status: 1 when a file failed or was left unsent, a delete failed
// or was skipped, or the purge went over its limit.
int EndOfUpload(EndOfUploadInput& input);

#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/rw_spin_lock.hpp"
#include "s3client/http_handle.hpp"
#include "s3client/transfer_statistics.hpp"
#include "upload/multipart_upload_manager.hpp"
#include "upload/put_settings.hpp"
#include "upload/stamp_refusal.hpp"

class AWS;
struct MD5_INDEX;

// Where a put uploads to and what it selected.
struct PutTarget {
  std::string bucket;
  std::string folder;       // ends with '/' or is empty
  std::string remote_name;  // one file's own key name, or empty
  std::string base_folder;  // the selection's base: keys are paths relative to it
};

// The temporary encrypted copies of -le, by the user's file: made once per
// file, removed when the file is done, given up, or the phase ends.
class CEncryptedCopies {
 public:
  void Add(const std::string& plain_path, const std::string& temp_path);
  // The copy of a file, or "".
  std::string CopyOf(const std::string& plain_path) const;
  void JobStarted(const std::string& plain_path);
  // A job of the file ended; true when none of its jobs runs any more.
  bool JobEnded(const std::string& plain_path);
  // Removes the file's copy now. A failure other than "already gone" is
  // returned as a warning text (empty otherwise).
  std::string Remove(const std::string& plain_path);
  // Removes every copy left (the end of the phase).
  void RemoveAll();

 private:
  struct Copy {
    std::string temp_path;
    uint32_t running = 0;
  };
  std::map<std::string, Copy> copies_;
};

// What the put command's upload phase shares between its steps: the
// settings, the selection, the multipart bookkeeping, the console lock and
// the counters that the end of the upload reports.
struct UploadPhaseContext {
  AWS& client;
  const PUT_SETTINGS& settings;
  const PutTarget& target;
  const std::vector<std::string>& files;
  uint64_t selected_bytes = 0;
  MD5_INDEX* md5_index = nullptr;
  CMultiPartUploadManager manager;
  std::string temp_folder;  // for -le, ends with '/'
  HttpHandle command_connection;
  CRWSpinLock console_lock;
  bool per_file_output = true;
  bool auto_status = true;
  uint32_t last_status_tick = 0;
  AWS_Statistics& move_statistics;
  uint32_t move_candidates = 0;
  CEncryptedCopies encrypted;
  bool files_left = false;  // the phase ended with files never handed out
  StampCopyRefusals stamp_refusals;

  UploadPhaseContext(AWS& client_, const PUT_SETTINGS& settings_, const PutTarget& target_,
                     const std::vector<std::string>& files_, AWS_Statistics& move_statistics_)
      : client(client_),
        settings(settings_),
        target(target_),
        files(files_),
        move_statistics(move_statistics_) {}

  // The connection the command's own requests use: the kept one with
  // -#conn_opt, else a fresh one each time (in `own`).
  HttpHandle* CommandConnection(HttpHandle& own) {
    return settings.conn_opt ? &command_connection : &own;
  }
};

// Runs the upload phase of a put over the selected files. Returns false when
// the phase could not start (then nothing else of the command runs: the
// message was printed).
bool RunUploadPhase(UploadPhaseContext& context);

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "s3client/metadata_list.hpp"
#include "shell/shell_state.hpp"

// The settings of one put run, each from its flag.
struct PUT_SETTINGS {
  bool conn_opt = false;    // -#conn_opt: the command's own connection is kept
  bool thread_opt = false;  // -#thread_opt[:N]: finished slots are reaped early
  int32_t thread_opt_n = 0;
  bool optimize = false;
  std::string canned_acl;
  std::string mime;
  bool multipart = false;
  uint32_t part_size_mb = 0;  // 0: the default part size
  bool no_mul_md5 = false;
  int32_t threads = 1;
  std::string encryption;       // server-side: "AES256" or empty
  std::string encryption_flag;  // the flag that set it: "-e" or "-ec"
  bool local_encryption = false;
  bool keep_acl = false;
  bool keep_meta = false;
  std::string storage_class;
  // The storage-class flag that set the class, as typed
  // ("-storageclass:GLACIER", "-rr", "-ia"): the last one read.
  std::string storage_class_flag;
  bool simulate = false;
  bool folder_mode = false;  // -f (mkfol)
  bool regex = false;
  bool subfolders = false;
  bool move = false;
  bool only_diff = false;
  bool only_newer = false;
  bool only_new = false;
  bool only_existing = false;
  bool no_bucket_listing = false;
  bool accelerate = false;
  bool purge = false;
  int64_t purge_limit = -1;  // -2 never, -1 all, else N
  std::string include;
  std::string exclude;
  std::string rinclude;
  std::string rexclude;
  bool show_excluded = false;
  bool show_files = false;
  bool show_delete = false;
  bool show_local_delete = false;
  bool no_auto_status = false;
  bool min_output = false;
  uint32_t max_bandwidth = 0;  // KB per second, 0: no limit
  bool no_md5_exist_check = false;
  bool stop_on_error = false;
  MetadataList metadata;
  std::string condition;  // -cond, then the whole upload condition
  bool local_delete = false;
  std::string local_delete_condition;

  // The part size in bytes for the selection's local ETags and the uploads:
  // the -mul value in MB (at least 5), 5 MB by default, 0 without -mul.
  uint64_t PartSizeBytes() const;
};

// Reads put's flags in their fixed order (each found token is taken off),
// printing the notes of the hidden tuning flags as they are found.
void ReadPutFlags(CommandArgs& args, PUT_SETTINGS& settings);

// Checks -cond and -localdelete and folds the -only... and name-filter flags
// into the upload condition. False after printing why.
bool BuildPutCondition(PUT_SETTINGS& settings);

// The settings block printed before the selection.
void PrintPutSettings(const PUT_SETTINGS& settings);

// The purge limit as the messages show it: "never", "all" or the number.
std::string PurgeLimitText(int64_t limit);

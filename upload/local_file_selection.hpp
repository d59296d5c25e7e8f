#pragma once
#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "s3client/result_data.hpp"
#include "s3client/s3_object.hpp"
#include "upload/local_file_stamp.hpp"

class AWS;
struct MD5_INDEX;

// Progress of the walk: (0, 0) before the first file, then (files seen so
// far, files of them not selected) after each one.
using LocalScanProgress = int (*)(uint64_t seen, uint64_t not_selected);

// What the put command asks of the selection.
struct LocalScanRequest {
  std::string source;                  // LOCAL_FILES as typed
  bool subfolders = false;             // -s
  bool regex = false;                  // -r: the source is a regular expression for names
  std::string condition;               // the upload condition (empty: none)
  std::string local_delete_condition;  // -localdelete (empty: none)
  bool no_bucket_listing = false;      // -nobucketlisting
  bool want_purge = false;             // -purge
  std::string bucket;
  std::string s3_folder;  // ends with '/' or is empty
  std::string s3_name;    // the remote name of a single file, or empty
  bool show_excluded = false;
  uint64_t part_size = 0;  // for local multipart ETags (0 without -mul)
  const std::atomic<bool>* cancel = nullptr;
  LocalScanProgress progress = nullptr;
  MD5_INDEX* md5_index = nullptr;  // filled from the listing when one is made
};

enum class LocalScanFailure { kNone, kListing, kBadRegex, kFileSystem };

struct LocalScanResult {
  std::vector<std::string> files;  // to upload, in path order
  std::string base_folder;
  uint64_t selected_bytes = 0;
  uint32_t excluded_count = 0;
  uint64_t excluded_bytes = 0;
  std::list<AWS_S3_Object> purge;  // objects no local file maps to (-purge)
  uint64_t purge_bytes = 0;
  std::vector<std::string> local_delete;  // -localdelete candidates, in path order
  // Each candidate as it was when its condition held: a file changed since
  // is not deleted.
  std::vector<LocalFileStamp> local_delete_stamps;
  uint64_t local_delete_bytes = 0;
  uint64_t listed_objects = 0;
  LocalScanFailure failure = LocalScanFailure::kNone;
  AWS_RESULT_DATA listing_result;  // the failed listing
  std::string error_path;          // the file-system error: path and text
  std::string error_text;
};

// Selects the local files of a put: walks the source, gives each file its
// key, looks the key up in one listing of the target when a condition, the
// purge or the local delete needs the objects, evaluates the condition per
// file and sorts each file into: to upload, local-delete candidate, or
// excluded. A file whose condition cannot be evaluated is excluded and
// reported; a local-delete candidate needs its own condition to be true.
void ScanLocalFiles(AWS& client, const LocalScanRequest& request, LocalScanResult& result);

// The purge limit of -purgeabort: -2 never, -1 when every listed object
// would go, N when more than N would.
bool PurgeExceedsLimit(int64_t limit, uint64_t candidates, uint64_t listed_objects);

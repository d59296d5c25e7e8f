#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "s3client/http_handle.hpp"
#include "s3client/metadata_list.hpp"
#include "s3client/s3_object.hpp"
#include "s3client/s3_upload.hpp"
#include "s3client/upload_part_request.hpp"
#include "upload/multipart_upload_info.hpp"

class AWS;
class AWS_IO;
struct MD5_INDEX;

// Whether a completion request made the object of the upload's parts: a
// completion whose reply never came may have; one whose reply named no ETag
// and whose object could not be checked afterwards did (kUnchecked). When
// that check found no object under the key (kGone), or another object than
// the parts make (kOtherObject), the key does not hold what it made.
enum class CompletionMade { kNo, kYes, kMaybe, kUnchecked, kGone, kOtherObject };

// The multipart uploads of one put command: for each file it continues an
// unfinished upload of the same key or starts a new one, cuts the file into
// parts, hands the parts out one at a time (several slots may send parts of
// one file at once), records which are done and completes the upload. What
// an interrupted upload has sent lives on the server only: a later command
// finds it there and checks each listed part against the local bytes. Every
// method holds the manager's lock for its whole body; the main thread of the
// command calls them.
class CMultiPartUploadManager {
 public:
  CMultiPartUploadManager() = default;
  CMultiPartUploadManager(const CMultiPartUploadManager&) = delete;
  CMultiPartUploadManager& operator=(const CMultiPartUploadManager&) = delete;

  // Sets up the upload of one file and returns its id: a resumed (unless
  // resume_allowed is false) or new upload, a pseudo id for a file skipped by the upload-time
  // condition or copied on the server, or "" on failure (the error is in the request's result and
  // recorded once in the client's statistics). part_size 0 means the default. A file that would
  // need more parts than S3 allows is refused before anything is sent.
  std::string InitNew(AWS& client, const std::string& local_path, uint64_t part_size,
                      const std::string& bucket, const std::string& key,
                      const std::string& canned_acl, const std::string& encryption,
                      const std::string& storage_class, const MetadataList& metadata,
                      MD5_INDEX* md5_index, std::string& duplicated_from,
                      const std::string& condition, bool& skipped, MULTIPART_INIT_FLAGS& flags,
                      AWS_IO& request, HttpHandle* holder, bool resume_allowed = true);

  std::string GetUploadIDFromPath(const std::string& local_path) const;
  bool GetNextPart(UPLOAD_PART_REQUEST& part);
  bool CommitPart(const UPLOAD_PART_REQUEST& part);
  bool UndoPart(const UPLOAD_PART_REQUEST& part);
  uint32_t CheckPartsDone(const UPLOAD_PART_REQUEST& part) const;
  bool AreAllPartsDone(const UPLOAD_PART_REQUEST& part) const;
  uint32_t GetTotalPartsToDo(const std::string& upload_id) const;
  // Sends the completion with every part in number order. The reply's ETag
  // must be the one these parts make: otherwise the result is a transport
  // error "MD5 mismatch". A reply whose ETag is empty (Ceph RGW) is checked
  // on the object itself: its size and ETag must be those of the parts. On
  // success the request's response ETag is the object's, and `checked`
  // (when given) holds the object's HEAD when one was read. Some services
  // (s3rver) name the MD5 of the object's bytes instead: file_md5, asked for
  // only then, tells whether it is the file's, which checks the object as
  // well. Returns whether the completion made the object, which a failure
  // does not always tell.
  CompletionMade CompleteMultiPartUpload(AWS& client, const UPLOAD_PART_REQUEST& part,
                                         AWS_IO& request, HttpHandle* holder,
                                         std::optional<AWS_S3_Object>* checked = nullptr,
                                         const std::function<std::string()>& file_md5 = {});
  // The MD5 of the upload's whole file as 32 hexadecimal digits, read at
  // most once per upload: the MD5 pre-check before the start made it
  // already, or the first call reads the file at local_path and the upload
  // keeps it for the later ones. "" when the file cannot be read; an unknown
  // upload keeps nothing.
  std::string WholeFileMD5(const std::string& upload_id, const std::string& local_path);
  void SetPartUploadError(const UPLOAD_PART_REQUEST& part, bool error);
  bool IsPartUploadError(const UPLOAD_PART_REQUEST& part) const;
  bool IsCopiedNotUploaded(const UPLOAD_PART_REQUEST& part) const;
  bool IsSkippedBecauseOfCondition(const UPLOAD_PART_REQUEST& part) const;
  // The first call for a pseudo upload lets one slot take it; the next ones
  // say that the file is finished.
  bool IsCopiedNotUploadedOneIterationDone(const UPLOAD_PART_REQUEST& part);

  // Keeps a set-up upload under its id and maps the file to it.
  void StoreUpload(const std::string& upload_id, const std::string& local_path,
                   MULTIPART_UPLOAD_INFO info);

 private:
  MULTIPART_UPLOAD_INFO* Find(const std::string& upload_id);
  const MULTIPART_UPLOAD_INFO* Find(const std::string& upload_id) const;
  // The object a completion without an ETag made: a failure in the request
  // unless its size and ETag are those the upload's parts make. The check
  // gets the completion request's Esc grace.
  CompletionMade VerifyCompletedObject(AWS& client, const MULTIPART_UPLOAD_INFO& info,
                                       const std::string& expected_etag, AWS_IO& request,
                                       HttpHandle* holder, std::optional<AWS_S3_Object>* checked);
  // Reads the bucket's unfinished uploads once per command (again after a
  // failure); false with the error in the request.
  bool ReadInProgressListing(AWS& client, const std::string& bucket, AWS_IO& request,
                             HttpHandle* holder);
  // Looks for an unfinished upload of the key to continue and aborts the
  // others; false when a request failed. On success upload_id is the
  // resumed id or empty, and listed holds its parts. An upload holding parts
  // past the file's part count is not continued but aborted; one whose parts
  // the service refuses to list is neither, and a warning names it. The
  // flags tell of the upload that was not continued only when it was
  // aborted.
  bool ResumeOrDiscard(AWS& client, const std::string& bucket, const std::string& key,
                       uint64_t part_count, bool resume_allowed, MULTIPART_INIT_FLAGS& flags,
                       std::string& upload_id, std::vector<UPLOAD_PART>& listed, AWS_IO& request,
                       HttpHandle* holder);
  // Aborts every listed upload of the key but upload_id and the untouched
  // ones, after listing its parts, and adds the id of each to `aborted`: one
  // whose listing is refused is left, and one whose abort fails is named
  // with the command that removes it.
  void DiscardOthers(AWS& client, const std::string& bucket, const std::string& key,
                     const std::string& upload_id, const std::set<std::string>& untouched,
                     std::set<std::string>& aborted, AWS_IO& request, HttpHandle* holder);

  // Names, each with the command that removes it, the uploads of the key
  // that lost attempts of its start may have made (see the definition for
  // which ones can be those); none is aborted, as none can be told from
  // another client's. elapsed is the time from the first attempt to the last
  // reply.
  void NameUploadsOfLostStarts(AWS& client, const std::string& bucket, const std::string& key,
                               const std::string& upload_id, uint32_t lost_starts,
                               std::chrono::steady_clock::duration elapsed, HttpHandle* holder);

  std::map<std::string, MULTIPART_UPLOAD_INFO> uploads_;
  std::map<std::string, std::string> ids_by_path_;
  mutable std::recursive_mutex lock_;
  AWS_S3_Uploads in_progress_;
  std::set<std::string> listed_ids_;  // every upload the listing showed, aborted ones too
  bool listing_read_ = false;
};

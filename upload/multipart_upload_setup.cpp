#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "foundation/display_text.hpp"
#include "foundation/size_format.hpp"
#include "platform/console_print.hpp"
#include "platform/system_error_codes.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/trace_log.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/upload_gone_reply.hpp"
#include "s3client/uploads_not_listed.hpp"
#include "upload/file_handle_holder.hpp"
#include "upload/multipart_parts.hpp"
#include "upload/multipart_start.hpp"
#include "upload/multipart_upload_manager.hpp"
#include "upload/pseudo_upload_id.hpp"
#include "upload/upload_file_open.hpp"

// Setting up the multipart upload of one file: refuse what cannot work,
// continue an unfinished upload of the key when it is newer than the object,
// or start a new one.

namespace {

constexpr int32_t kStatusNotFound = 404;

// Records a failure of the set-up in the result and the statistics; the
// caller then returns an empty id.
void RecordFailure(AWS& client, const std::string& local_path, int64_t file_size, AWS_IO& request,
                   const std::string& extra_info) {
  if (!extra_info.empty()) request.result_data.extra_info = extra_info;
  client.AddError(request.ReportedFileName(local_path),
                  static_cast<uint64_t>(std::max<int64_t>(0, file_size)),
                  request.result_data.GetErrorText(), 0, 0);
}

void RecordFileError(AWS& client, const std::string& local_path, int64_t file_size, AWS_IO& request,
                     const std::string& text, int error_number) {
  const uint32_t code = platform::Win32ErrorForPath(error_number, local_path);
  request.result_data.SetInternalError(static_cast<int32_t>(code),
                                       text + platform::SystemErrorText(error_number));
  RecordFailure(client, local_path, file_size, request, "");
}

bool ReadFileSize(const std::string& local_path, int64_t& size, int& error_number) {
  struct stat info {};
  if (::stat(local_path.c_str(), &info) != 0) {
    error_number = errno;
    return false;
  }
  size = static_cast<int64_t>(info.st_size);
  return true;
}

std::string TooManyPartsText(uint64_t parts, uint64_t part_size) {
  return "The file needs " + std::to_string(parts) + " parts of " +
         FormatSize(static_cast<int64_t>(part_size)) + ", more than the " +
         std::to_string(kMaxPartCount) + " parts S3 allows. Choose a larger part size with -mul.";
}

bool HoldsPartsBeyond(const std::vector<UPLOAD_PART>& listed, uint64_t part_count) {
  for (const UPLOAD_PART& part : listed) {
    if (part.PartNumber < 1 || static_cast<uint64_t>(part.PartNumber) > part_count) return true;
  }
  return false;
}

// Lists the upload's parts into `listed`. False when the listing failed;
// `refused` then tells whether the service refused it with a reply (403 for
// another account's upload, 404 for one gone), which no retry changes.
bool ListUploadParts(AWS& client, const std::string& bucket, const AWS_S3_Upload& upload,
                     std::vector<UPLOAD_PART>& listed, AWS_IO& request, HttpHandle* holder,
                     AWS_RESULT_DATA& result, bool& refused) {
  AWS_IO parts_request;
  parts_request.SetAbortFlagPtr(request.GetAbortFlagPtr());
  client.ListParts(bucket, upload.Key, upload.UploadId, listed, parts_request, holder);
  result = parts_request.result_data;
  refused = result.IsHTTPError() && result.status_code >= 400 && result.status_code < 500 &&
            !result.HasInternalError();
  return !parts_request.RequestFailure();
}

// Why an upload whose parts could not be listed is left: one gone (404
// NoSuchUpload) was completed or aborted after the listing named it; any
// other refusal (403) may be another account's.
std::string WhyUntouched(const AWS_RESULT_DATA& result) {
  const std::string reply = result.GetErrorText();
  if (SaysUploadGone(result)) {
    return "it is gone (" + reply + "): it was completed or aborted since the uploads were listed";
  }
  return "its parts could not be listed (" + reply + "), so it may be another account's";
}

void Warn(AWS& client, const std::string& text) {
  platform::ConsolePrintf("%S\n", DisplayText(text).c_str());
  client.AddWarning(text);
}

void WarnUploadUntouched(AWS& client, const std::string& bucket, const AWS_S3_Upload& upload,
                         const AWS_RESULT_DATA& result) {
  Warn(client, "WARNING - The unfinished upload " + upload.UploadId + " of " + bucket + "/" +
                   upload.Key + " is neither continued nor aborted: " + WhyUntouched(result) +
                   "; this put uses an upload of its own.");
}

void WarnAbortFailed(AWS& client, const std::string& bucket, const AWS_S3_Upload& upload,
                     const AWS_RESULT_DATA& result) {
  Warn(client, "WARNING - The unfinished upload " + upload.UploadId + " of " + bucket + "/" +
                   upload.Key + " is neither continued nor aborted: aborting it failed (" +
                   result.GetErrorText() +
                   "); lsupl shows the unfinished uploads, rmupl removes one.");
}

}  // namespace

bool CMultiPartUploadManager::ReadInProgressListing(AWS& client, const std::string& bucket,
                                                    AWS_IO& request, HttpHandle* holder) {
  if (listing_read_) return true;
  AWS_S3_Uploads uploads;
  client.ListMultipartUploads(bucket, "", "", 0, "", uploads, request.result_data, holder);
  if (SaysUploadsNotListed(request.result_data)) {
    // No upload to continue: every file starts one of its own.
    LogMessage(std::string(kUploadsNotListedText) + " (" + request.result_data.GetErrorText() +
                   "), so none is continued: each file in parts starts a new upload.",
               kLogLevelProgress);
    request.result_data.Reset();
    listing_read_ = true;
    return true;
  }
  if (request.result_data.RequestFailure()) return false;
  in_progress_ = std::move(uploads);
  for (const AWS_S3_Upload& upload : in_progress_) listed_ids_.insert(upload.UploadId);
  listing_read_ = true;
  return true;
}

bool CMultiPartUploadManager::ResumeOrDiscard(AWS& client, const std::string& bucket,
                                              const std::string& key, uint64_t part_count,
                                              bool resume_allowed, MULTIPART_INIT_FLAGS& flags,
                                              std::string& upload_id,
                                              std::vector<UPLOAD_PART>& listed, AWS_IO& request,
                                              HttpHandle* holder) {
  const AWS_S3_Upload* candidate = FindResumeCandidate(in_progress_, key);
  if (candidate == nullptr) return true;
  // DiscardOthers drops the entries it aborts from the listing.
  const std::string candidate_id = candidate->UploadId;
  AWS_RESULT_DATA& result = request.result_data;
  const AWS_S3_Object object = client.HeadObject(bucket, key, "", nullptr, result, holder);
  bool resumable = false;
  if (result.RequestSuccess()) {
    resumable = candidate->Initiated > object.LastModified;
  } else if (result.AnsweredWith(kStatusNotFound)) {
    resumable = true;
  } else {
    result.extra_info = "Failed to retrieve timestamp of existing file";
    return false;
  }
  result.Reset();
  // Over an object whose data -keep keeps, an earlier upload may not carry
  // what is kept: it is aborted like an old one.
  const bool kept_over = resumable && !resume_allowed;
  if (kept_over) resumable = false;
  // An upload whose parts cannot be listed is never taken as this put's:
  // it is neither continued nor aborted.
  std::set<std::string> untouched;
  if (resumable) {
    AWS_RESULT_DATA parts_result;
    bool refused = false;
    if (ListUploadParts(client, bucket, *candidate, listed, request, holder, parts_result,
                        refused)) {
      if (HoldsPartsBeyond(listed, part_count)) {
        // Parts past the end of the file's new layout (another part size, a
        // file that shrank) would stay in the upload: servers that want every
        // stored part named in the completion (Ceph RGW) then refuse it on
        // every later attempt. A fresh upload is the only way forward.
        listed.clear();
      } else {
        upload_id = candidate->UploadId;
        flags.Resumed = true;
      }
    } else if (refused) {
      listed.clear();
      untouched.insert(candidate->UploadId);
      WarnUploadUntouched(client, bucket, *candidate, parts_result);
    } else {
      result = parts_result;
      result.extra_info = "Failed to retrieve list of already uploaded parts";
      return false;
    }
  }
  std::set<std::string> aborted;
  DiscardOthers(client, bucket, key, upload_id, untouched, aborted, request, holder);
  // The line of an upload that was not continued says that it was aborted:
  // one that was left (its parts or its abort refused) has its warning.
  if (!resumable && aborted.count(candidate_id) != 0) {
    (kept_over ? flags.NotResumedForKeep : flags.Discarded) = true;
  }
  return true;
}

// Every other unfinished upload of the key is dropped on the server; what
// they hold would never be completed. One whose parts cannot be listed may
// be another account's and is left. One whose abort finds it gone counts as
// aborted: the retry of an abort whose reply was lost finds just that. An
// upload is taken off the listing once its abort was sent, whatever the
// reply: a failed one is named, and the next file of the key does not try it
// again.
void CMultiPartUploadManager::DiscardOthers(AWS& client, const std::string& bucket,
                                            const std::string& key, const std::string& upload_id,
                                            const std::set<std::string>& untouched,
                                            std::set<std::string>& aborted, AWS_IO& request,
                                            HttpHandle* holder) {
  for (auto it = in_progress_.begin(); it != in_progress_.end();) {
    if (it->Key != key || it->UploadId == upload_id || untouched.count(it->UploadId) != 0) {
      ++it;
      continue;
    }
    std::vector<UPLOAD_PART> parts;
    AWS_RESULT_DATA parts_result;
    bool refused = false;
    if (!ListUploadParts(client, bucket, *it, parts, request, holder, parts_result, refused) &&
        refused) {
      WarnUploadUntouched(client, bucket, *it, parts_result);
      ++it;
      continue;
    }
    AWS_RESULT_DATA abort_result;
    if (client.AbortMultipartUpload(bucket, *it, abort_result, holder)) {
      aborted.insert(it->UploadId);
    } else {
      WarnAbortFailed(client, bucket, *it, abort_result);
    }
    it = in_progress_.erase(it);
  }
}

std::string CMultiPartUploadManager::InitNew(
    AWS& client, const std::string& local_path, uint64_t part_size, const std::string& bucket,
    const std::string& key, const std::string& canned_acl, const std::string& encryption,
    const std::string& storage_class, const MetadataList& metadata, MD5_INDEX* md5_index,
    std::string& duplicated_from, const std::string& condition, bool& skipped,
    MULTIPART_INIT_FLAGS& flags, AWS_IO& request, HttpHandle* holder, bool resume_allowed) {
  CFunctionTrace trace("CMultiPartUploadManager::InitNew(93)");
  flags.Clear();
  skipped = false;
  duplicated_from.clear();
  HttpHandle own_handle;
  if (holder == nullptr) holder = &own_handle;

  int64_t file_size = 0;
  int error_number = 0;
  if (!ReadFileSize(local_path, file_size, error_number)) {
    RecordFileError(client, local_path, 0, request,
                    "Could not read attributes of file: ", error_number);
    return "";
  }
  part_size = EffectivePartSize(part_size);
  const uint64_t part_count = CountParts(file_size, part_size);
  if (part_count > kMaxPartCount) {
    request.result_data.SetInternalError(kInternalErrorInternal,
                                         TooManyPartsText(part_count, part_size));
    RecordFailure(client, local_path, file_size, request, "");
    return "";
  }
  {
    const CFileHandleHolder file(OpenFileForUpload(local_path, error_number));
    if (!file.IsValid()) {
      RecordFileError(client, local_path, file_size, request,
                      "Could not open file : ", error_number);
      return "";
    }
  }

  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!ReadInProgressListing(client, bucket, request, holder)) {
    RecordFailure(client, local_path, file_size, request,
                  "Failed to retrieve list of active multipart uploads");
    return "";
  }
  std::string upload_id;
  std::string file_md5;
  std::vector<UPLOAD_PART> listed;
  if (!ResumeOrDiscard(client, bucket, key, part_count, resume_allowed, flags, upload_id, listed,
                       request, holder)) {
    RecordFailure(client, local_path, file_size, request, "");
    return "";
  }
  if (upload_id.empty()) {
    // A start sent again makes a second upload: it never goes on a kept
    // connection, which the HTTP library would silently send it again on.
    request.fresh_connection = true;
    upload_id = InitiateMultipartUpload(client, bucket, key, canned_acl, encryption, storage_class,
                                        metadata, local_path, md5_index, duplicated_from, condition,
                                        part_size, &skipped, request, holder, &file_md5);
    request.fresh_connection = false;
    // The start is the last request sent with this transport object.
    if (!upload_id.empty() && request.unsettled_sends > 0) {
      NameUploadsOfLostStarts(client, bucket, key, upload_id, request.unsettled_sends,
                              request.send_elapsed, holder);
    }
  }
  MULTIPART_UPLOAD_INFO info;
  info.Bucket = bucket;
  info.Key = key;
  info.FileSize = file_size;
  info.PartSize = part_size;
  info.FileMD5 = file_md5;
  if (upload_id.empty()) {
    const uint64_t size = static_cast<uint64_t>(file_size);
    if (skipped) {
      client.AddSkipped(local_path, size);
      info.Skipped = true;
      upload_id = SkippedUploadID();
    } else if (!duplicated_from.empty()) {
      client.AddTransferredBytes(size);
      client.AddDuplicated(key, size);
      client.AddCompleted(0);
      info.Copied = true;
      upload_id = CopiedUploadID();
    } else {
      RecordFailure(client, local_path, file_size, request, "Failed to initialize new upload");
      return "";
    }
  } else {
    BuildPartTable(info, listed);
  }
  StoreUpload(upload_id, local_path, std::move(info));
  return upload_id;
}

#include "upload/put_object.hpp"

#include <sstream>

#include "foundation/file_sizes.hpp"
#include "platform/system_error_codes.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/md5_index.hpp"
#include "s3client/trace_log.hpp"
#include "s3client/transfer_statistics.hpp"
#include "s3client/transport_accounting.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/upload_part_request.hpp"
#include "upload/file_handle_holder.hpp"
#include "upload/put_object_internal.hpp"
#include "upload/upload_file_open.hpp"

namespace {

void AddToIndex(MD5_INDEX& index, const std::string& etag, const std::string& key) {
  LockMD5IndexForWrite(index);
  index.index.emplace(etag, key);  // the first key of an ETag stays
  UnlockMD5IndexForWrite(index);
}

void BookFailure(AWS_Statistics& statistics, bool part_upload, const std::string& local_path,
                 int64_t file_size, AWS_IO& request, const std::string& stored_remark) {
  // The bytes of the last attempt never became an object or a part: the
  // transferred total counts what reached the server.
  UnaccountUploadBytes(&statistics, request.bytes_sent);
  // A part's failure is recorded once for its whole file when the job is
  // completed; here only the part is counted. The file is named as the user
  // knows it, not by the encrypted copy that was read.
  if (part_upload) {
    statistics.AddPartsFailed(1);
  } else {
    // An ETag in the reply names an object stored, also when the check of
    // that ETag failed the upload after.
    if (!stored_remark.empty() &&
        (request.MayHaveBeenCarriedOut() || !request.response_etag.empty())) {
      request.result_data.AppendExtraInfo(stored_remark);
    }
    statistics.AddError(request.ReportedFileName(local_path), static_cast<uint64_t>(file_size),
                        request.result_data.GetErrorText(), 0, 0);
  }
  statistics.AddRequestFailed();
}

}  // namespace

void PutObject(AWS& client, const std::string& bucket, const std::string& key,
               const std::string& canned_acl, const std::string& encryption,
               const std::string& storage_class, const MetadataList& metadata,
               const std::string& local_path, bool empty_body, UPLOAD_PART_REQUEST& part,
               MD5_INDEX* md5_index, std::string& duplicated_from, const std::string& condition,
               bool* skipped, AWS_IO& request, HttpHandle* holder,
               const std::string& stored_remark) {
  CFunctionTrace trace("AWS::PutObject(320)");
  const bool part_upload = !part.UploadId.empty();
  AWS_Statistics& statistics = *client.GetStatisticsRecord();
  request.SetStatistics(&statistics);
  request.SetDelayer(client.GetDelayer());
  duplicated_from.clear();
  request.bytes_sent = 0;
  std::istringstream empty;
  CFileHandleHolder file;
  int64_t file_size = 0;
  if (empty_body) {
    request.SetUploadSource(&empty);
  } else {
    int error_number = 0;
    file.Reset(OpenFileForUpload(local_path, error_number));
    if (!file.IsValid()) {
      const uint32_t code = platform::Win32ErrorForPath(error_number, local_path);
      request.result_data.SetInternalError(
          static_cast<int32_t>(code),
          "Could not open file: " + platform::SystemErrorText(error_number));
      // Its bytes are given up, not left to do.
      BookFailure(statistics, part_upload, local_path,
                  static_cast<int64_t>(GetFileSizeOrZero(local_path)), request, "");
      return;
    }
    file_size = std::max<int64_t>(0, OpenFileSize(file.Get()));
    request.file_handle = file.Get();
  }
  bool was_skipped = false;
  int64_t bytes = 0;
  PutObjectInternal(client, bucket, key, canned_acl, encryption, storage_class, metadata,
                    local_path, false, part, md5_index, duplicated_from, bytes, condition, 0,
                    &was_skipped, request, holder);
  if (skipped != nullptr) *skipped = was_skipped;
  const uint64_t counted = static_cast<uint64_t>(std::max<int64_t>(0, bytes));
  if (request.RequestFailure()) {
    if (LogWanted(kLogLevelTrace)) {
      LogMessage(TraceText("io.RequestFailure() is TRUE", "AWS::PutObject(385)"), kLogLevelTrace);
    }
    BookFailure(statistics, part_upload, local_path, file_size, request, stored_remark);
  } else {
    if (LogWanted(kLogLevelTrace)) {
      LogMessage(TraceText("io.RequestFailure() is FALSE", "AWS::PutObject(359)"), kLogLevelTrace);
    }
    if (part_upload) {
      statistics.AddPartsCompleted(1);
    } else {
      if (!duplicated_from.empty()) {
        statistics.AddTransferredBytes(counted);
        statistics.AddDuplicated(key, counted);
      }
      if (was_skipped) {
        statistics.AddSkipped(local_path, counted);
      } else {
        statistics.AddCompleted(0);
      }
      if (!was_skipped && duplicated_from.empty() && md5_index != nullptr) {
        AddToIndex(*md5_index, request.response_etag, key);
      }
    }
    statistics.AddRequestSucceeded();
  }
  request.SetUploadSource(nullptr);
  request.file_handle = -1;
}

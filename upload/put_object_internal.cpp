#include "upload/put_object_internal.hpp"

#include <istream>
#include <iterator>

#include "foundation/file_sizes.hpp"
#include "foundation/hashes.hpp"
#include "foundation/win32_error_text.hpp"
#include "platform/system_error_codes.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/body_digest.hpp"
#include "s3client/md5_index.hpp"
#include "s3client/object_requests.hpp"
#include "s3client/request_services.hpp"
#include "s3client/trace_log.hpp"
#include "s3client/transfer_statistics.hpp"
#include "s3client/transport_accounting.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/upload_part_request.hpp"
#include "upload/file_handle_holder.hpp"
#include "upload/md5_precheck.hpp"
#include "upload/tuning_value_advice.hpp"
#include "upload/upload_condition.hpp"
#include "upload/upload_file_open.hpp"
#include "upload/upload_range_digest.hpp"
#include "upload/upload_request_building.hpp"

// One upload request: a whole object, one part, or the start of a multipart
// upload. Before anything is sent the upload-time condition may skip the
// file and the MD5 index may replace the upload by a server-side copy. The
// body is read through the file's descriptor with positioned reads, for files
// of any size; its digests are made over exactly the bytes sent, in one
// reading that serves the MD5 check of the index as well.

namespace {

constexpr const char* kTag = "AWS::PutObjectInternal(69)";
constexpr int32_t kErrorBadLength = 24;  // ERROR_BAD_LENGTH
constexpr int64_t kLargeFileSize = 2147483647;

void Trace(const char* text, const char* tag) {
  if (LogWanted(kLogLevelTrace)) LogMessage(TraceText(text, tag), kLogLevelTrace);
}

// Where the bytes of a PUT come from: the caller's descriptor, a stream the
// caller set (the empty body of a folder marker), or the file opened here.
struct BodySource {
  int fd = -1;
  CFileHandleHolder own;
  std::istream* stream = nullptr;
  int64_t size = -1;
  int open_error = 0;
};

void OpenLocalFile(const std::string& local_path, BodySource& body) {
  body.own.Reset(OpenFileForUpload(local_path, body.open_error));
  body.fd = body.own.Get();
  if (body.fd >= 0) body.size = OpenFileSize(body.fd);
}

void OpenBody(const std::string& local_path, AWS_IO& request, BodySource& body) {
  if (request.file_handle >= 0) {
    body.fd = request.file_handle;
    body.size = OpenFileSize(body.fd);
    return;
  }
  if (request.GetUploadSource() != nullptr) {
    body.stream = request.GetUploadSource();
    body.stream->clear();
    body.stream->seekg(0, std::ios::end);
    const std::streamoff end = body.stream->tellg();
    body.stream->seekg(0);
    body.size = end < 0 ? 0 : static_cast<int64_t>(end);
    return;
  }
  OpenLocalFile(local_path, body);
}

// The digests of a stream body (small by nature: the folder marker).
UploadRangeDigest DigestStream(std::istream& stream, bool sha256) {
  const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  stream.clear();
  stream.seekg(0);
  UploadRangeDigest digest;
  digest.md5_base64 = Base64MD5(bytes);
  unsigned char md5[kMD5Length];
  digest.md5_hex = Hash2String(md5, CalculateMD5(md5, bytes.data(), bytes.size()));
  if (sha256) digest.sha256_hex = Sha256Hex(bytes);
  return digest;
}

// The digests of the range, or false with the reason in the result.
bool DigestBody(BodySource& body, uint64_t start, uint64_t length, bool sha256, AWS_IO& request,
                UploadRangeDigest& digest) {
  if (body.fd < 0) {
    digest = body.stream != nullptr ? DigestStream(*body.stream, sha256) : DigestOfNothing(sha256);
    return true;
  }
  const int error =
      DigestFileRange(body.fd, start, length, sha256, digest, request.GetAbortFlagPtr());
  if (error == 0) return true;
  if (error == -1) {
    request.result_data.SetInternalError(kInternalErrorFileChanged,
                                         "The size of the file to upload has changed after the "
                                         "upload started");
  } else {
    request.result_data.SetInternalError(UploadReadErrorCode(error), UploadReadErrorText(error));
  }
  return false;
}

// The MD5 of the whole file for the index, made with the SHA-256 a single
// upload needs anyway. False when the check is left out (no file, too big).
bool WholeFileDigest(AWS& client, const std::string& local_path, BodySource& body, bool sha256,
                     AWS_IO& request, int64_t& bytes, UploadRangeDigest& digest) {
  BodySource own;
  BodySource* source = &body;
  if (body.fd < 0) {
    if (body.stream != nullptr) return false;
    OpenLocalFile(local_path, own);
    source = &own;
    if (own.fd < 0) return false;
  }
  if (source->size < 0) return false;
  bytes = source->size;
  if (static_cast<uint64_t>(source->size) > client.GetMaxSizeMD5ExistCheck()) {
    bytes = 0;
    LogMessage("Skipping MD5 pre-check, file size > " +
                   std::to_string(client.GetMaxSizeMD5ExistCheck()) + ". " +
                   TuningValueAdvice("maxsizeMD5existcheck"),
               kLogLevelProgress);
    return false;
  }
  LogMessage("Check if MD5 already exists on S3 ...", kLogLevelProgress);
  const bool ok =
      DigestBody(*source, 0, static_cast<uint64_t>(source->size), sha256, request, digest);
  if (!ok) request.result_data.Reset();
  return ok;
}

bool FileSkippedByCondition(AWS& client, const std::string& bucket, const std::string& key,
                            const std::string& local_path, const std::string& condition,
                            uint64_t part_size, bool* skipped, AWS_IO& request, HttpHandle* holder,
                            int64_t& bytes) {
  LogMessage("Checking upload condition...", kLogLevelProgress);
  bool was_skipped = false;
  if (CheckUploadCondition(client, bucket, key, local_path, condition, part_size, &was_skipped,
                           request, holder)) {
    return false;
  }
  Trace("Check Condition is FALSE", "AWS::PutObjectInternal(82)");
  if (skipped != nullptr) *skipped = was_skipped;
  if (was_skipped) {
    Trace("Check condition result ... skipped", "AWS::PutObjectInternal(85)");
    bytes = GetFileSizeByPath(local_path);
    request.result_data.Reset();
    request.result_data.status_code = 204;
    request.result_data.status_text = "No Content";
  } else {
    Trace("Check Condition ... io.result_data.RequestFailure() is TRUE",
          "AWS::PutObjectInternal(93)");
  }
  return true;
}

// The byte range a PUT sends: the part's, or the whole file. False with the
// reason in the result when there is no file or the range is reversed.
bool SetBodyRange(const BodySource& body, const UPLOAD_PART_REQUEST& part, bool part_upload,
                  AWS_IO& request, uint64_t& start, uint64_t& length) {
  if (body.fd < 0 && body.stream == nullptr) {
    const uint32_t code = platform::Win32ErrorFromErrno(body.open_error);
    request.result_data.SetInternalError(
        static_cast<int32_t>(code),
        "Could not open file: " + platform::SystemErrorText(body.open_error));
    return false;
  }
  const int64_t file_size = body.size;
  const int64_t end = (part_upload && part.End != 0) ? part.End : file_size;
  const int64_t first = part_upload ? static_cast<int64_t>(part.Start) : 0;
  // Files of every size are read the same way, with 64-bit positions.
  Trace(file_size >= kLargeFileSize ? "File to upload > 2GB." : "File to upload < 2GB.",
        "AWS::PutObjectInternal(189)");
  if (end < first) {
    Trace("Error End Of File < Start Of File...", "AWS::PutObjectInternal(193)");
    request.result_data.SetInternalError(kErrorBadLength, "Error End Of File < Start Of File: " +
                                                              GetWin32ErrorText(kErrorBadLength));
    return false;
  }
  start = static_cast<uint64_t>(first);
  length = static_cast<uint64_t>(end - first);
  request.upload_start = start;
  request.upload_length = length;
  request.bytes_sent = 0;
  if (LogWanted(kLogLevelProgress)) {
    LogMessage("File Size: " + std::to_string(file_size) + " - Start: " + std::to_string(first) +
                   " - End: " + std::to_string(end) + " - Bytes To Put: " + std::to_string(length),
               kLogLevelProgress);
  }
  return true;
}

// A PUT that succeeded must have stored the bytes whose MD5 was sent.
void CheckResponseETag(AWS_IO& request, UPLOAD_PART_REQUEST& part, const std::string& md5_hex) {
  if (request.RequestFailure()) return;
  part.ETag = request.response_etag;
  if (request.response_etag == md5_hex) return;
  request.result_data.ForgetReply();
  request.result_data.transport_error = true;
  request.result_data.transport_error_text = "MD5 mismatch";
}

void MarkPartAlreadyUploaded(UPLOAD_PART_REQUEST& part, uint64_t length, AWS_IO& request) {
  request.result_data.Reset();
  request.result_data.status_code = 200;
  request.result_data.status_text = "Part already uploaded";
  if (request.GetStatistics() != nullptr) request.GetStatistics()->AddTransferredBytes(length);
  part.AlreadyUploaded = true;
  Trace("Part already uploaded.", "AWS::PutObjectInternal(277)");
}

}  // namespace

void PutObjectInternal(AWS& client, const std::string& bucket, const std::string& key,
                       const std::string& canned_acl, const std::string& encryption,
                       const std::string& storage_class, const MetadataList& metadata,
                       const std::string& local_path, bool initiate, UPLOAD_PART_REQUEST& part,
                       MD5_INDEX* md5_index, std::string& duplicated_from, int64_t& bytes,
                       const std::string& condition, uint64_t part_size, bool* skipped,
                       AWS_IO& request, HttpHandle* holder) {
  CFunctionTrace trace(kTag);
  duplicated_from.clear();
  bytes = 0;
  if (skipped != nullptr) *skipped = false;
  const UploadRequestKind kind = KindOfUploadRequest(initiate, part);
  const bool part_upload = kind == UploadRequestKind::kPart;
  const bool sends_body = kind != UploadRequestKind::kStart;
  const bool v4 = client.UseV4Signature();
  if (!condition.empty() && !part_upload &&
      FileSkippedByCondition(client, bucket, key, local_path, condition, part_size, skipped,
                             request, holder, bytes)) {
    return;
  }

  BodySource body;
  if (sends_body) OpenBody(local_path, request, body);
  UploadRangeDigest digest;
  bool digest_made = false;
  if (md5_index != nullptr && !part_upload &&
      WholeFileDigest(client, local_path, body, v4 && sends_body, request, bytes, digest)) {
    digest_made = sends_body;
    // The start keeps the file's MD5 for the checks after the upload.
    if (kind == UploadRequestKind::kStart) part.ETag = digest.md5_hex;
    UploadObjectSettings settings{canned_acl, encryption, storage_class, metadata,
                                  request.request_headers};
    if (CopyIdenticalObject(client, bucket, key, settings, digest.md5_hex, *md5_index,
                            duplicated_from, request.result_data, holder)) {
      return;
    }
  }

  const ObjectTarget target = TargetOf(client, bucket, key, UploadRequestQuery(kind, part));
  SetUploadRequestHeaders(request.request_headers, kind, canned_acl, encryption, storage_class,
                          metadata);
  if (!sends_body) {
    request.post_body.clear();
    client.Send(target, UploadRequestMethod(kind), request, holder);
    return;
  }

  LogMessage("Calculating MD5 ...", kLogLevelProgress);
  uint64_t start = 0;
  uint64_t length = 0;
  if (!SetBodyRange(body, part, part_upload, request, start, length)) return;
  Trace("Setting file pointer...", "AWS::PutObjectInternal(221)");
  if (!digest_made && !DigestBody(body, start, length, v4, request, digest)) return;
  SetUploadContentHeaders(request.request_headers, digest.md5_base64, digest.sha256_hex);
  if (LogWanted(kLogLevelProgress)) LogMessage("MD5/ETag: " + digest.md5_hex, kLogLevelProgress);
  if (v4 && LogWanted(kLogLevelProgress)) {
    LogMessage("Calculating V4 signature...", kLogLevelProgress);
    LogMessage("SHA256: " + digest.sha256_hex, kLogLevelProgress);
  }
  Trace("Reset file pointer...", "AWS::PutObjectInternal(258)");
  part.AlreadyUploaded = false;
  if (part_upload && !part.ETag.empty() && part.ETag == digest.md5_hex) {
    MarkPartAlreadyUploaded(part, length, request);
    return;
  }

  if (part_upload && LogWanted(kLogLevelProgress)) {
    LogMessage("Part Info: " + PartInfoToString(part), kLogLevelProgress);
  }
  Trace("Sending PUT command now...", "AWS::PutObjectInternal(294)");
  const int saved_handle = request.file_handle;
  request.file_handle = body.fd;
  client.Send(target, UploadRequestMethod(kind), request, holder);
  request.file_handle = saved_handle;
  CheckResponseETag(request, part, digest.md5_hex);
}

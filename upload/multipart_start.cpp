#include "upload/multipart_start.hpp"

#include <sstream>

#include "s3client/aws_client.hpp"
#include "s3client/multipart_start_reply.hpp"
#include "s3client/reply_buffer.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/upload_part_request.hpp"
#include "upload/put_object_internal.hpp"

// The start of a multipart upload is an upload request of its own: before the
// POST is sent the upload-time condition may skip the file and the MD5 index
// may replace the whole upload by a server-side copy, as for a single PUT.

std::string InitiateMultipartUpload(AWS& client, const std::string& bucket, const std::string& key,
                                    const std::string& canned_acl, const std::string& encryption,
                                    const std::string& storage_class, const MetadataList& metadata,
                                    const std::string& local_path, MD5_INDEX* md5_index,
                                    std::string& duplicated_from, const std::string& condition,
                                    uint64_t part_size, bool* skipped, AWS_IO& request,
                                    HttpHandle* holder, std::string* file_md5) {
  request.SetStatistics(client.GetStatisticsRecord());
  request.SetDelayer(client.GetDelayer());
  std::istringstream empty_source;
  ReplyBuffer reply;
  request.SetUploadSource(&empty_source);
  request.SetReplySink(&reply);
  duplicated_from.clear();
  UPLOAD_PART_REQUEST part;
  int64_t bytes = 0;
  bool was_skipped = false;
  PutObjectInternal(client, bucket, key, canned_acl, encryption, storage_class, metadata,
                    local_path, true, part, md5_index, duplicated_from, bytes, condition, part_size,
                    &was_skipped, request, holder);
  if (skipped != nullptr) *skipped = was_skipped;
  if (file_md5 != nullptr) *file_md5 = part.ETag;
  std::string upload_id;
  if (!was_skipped && !request.RequestFailure() && duplicated_from.empty()) {
    upload_id = ReadUploadId(reply, request.result_data);
  }
  request.SetUploadSource(nullptr);
  request.SetDownloadSink(nullptr);
  return upload_id;
}

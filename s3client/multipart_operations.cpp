#include "foundation/url_encoding.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/body_digest.hpp"
#include "s3client/bucket_names.hpp"
#include "s3client/listing_page_order.hpp"
#include "s3client/object_requests.hpp"
#include "s3client/reply_body_io.hpp"
#include "s3client/reply_buffer.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_value_checks.hpp"
#include "s3client/request_services.hpp"
#include "s3client/upload_gone_reply.hpp"
#include "s3client/xml_tree.hpp"

namespace {

std::string CompletionBody(const std::vector<UPLOAD_PART>& parts) {
  std::string body = "<CompleteMultipartUpload>";
  for (const UPLOAD_PART& part : parts) {
    body += "<Part><PartNumber>" + std::to_string(part.PartNumber) + "</PartNumber><ETag>" +
            part.ETag + "</ETag></Part>";
  }
  return body + "</CompleteMultipartUpload>";
}

std::string UploadsQuery(const std::string& prefix, const std::string& delimiter, int32_t max_keys,
                         const PageMarker& marker) {
  std::string query = "?uploads";
  if (!prefix.empty()) query += "&prefix=" + URLEncode(prefix);
  if (!delimiter.empty()) query += "&delimiter=" + delimiter;
  if (max_keys != 0) query += "&max-uploads=" + std::to_string(max_keys);
  if (!marker.key.empty()) query += "&key-marker=" + URLEncode(marker.key);
  if (!marker.id.empty()) query += "&upload-id-marker=" + URLEncode(marker.id);
  return query;
}

// The upload is complete only when the reply is the completion's result: a
// 200 may carry an Error document (the service failed after answering), and
// a proxy may answer with an empty or another body although nothing was
// completed. The result names the object's ETag; Ceph RGW sends the element
// empty, which the caller then checks on the object itself, as it does when
// the element is missing.
void ReadCompletionReply(const ReplyBuffer& reply, AWS_IO& request) {
  AWS_RESULT_DATA& result = request.result_data;
  if (ReadFailureInSuccessReply(reply.Text(), "The upload could not be completed: ", result)) {
    return;
  }
  const char* root = "CompleteMultipartUploadResult";
  XmlTree document;
  if (!ReadReplyDocument(reply, root, document, result)) return;
  // A result without the element names no ETag, as an empty one does.
  const XmlTree* etag = XmlChild(*XmlRoot(document, root), "ETag");
  request.response_etag = etag == nullptr ? std::string() : WithoutQuotes(etag->data());
}

}  // namespace

void AWS::CompleteMultipartUpload(const std::string& bucket, const std::string& key,
                                  const std::string& upload_id,
                                  const std::vector<UPLOAD_PART>& parts, AWS_IO& request,
                                  HttpHandle* holder) {
  ReplyBuffer reply;
  request.post_body = CompletionBody(parts);
  SetHeader(request.request_headers, "Content-Type", "text/plain", false);
  SetHeader(request.request_headers, "Content-MD5", Base64MD5(request.post_body), false);
  if (UseV4Signature()) {
    SetHeader(request.request_headers, "x-amz-content-sha256", Sha256Hex(request.post_body), false);
  }
  request.SetUploadSource(nullptr);
  request.SetReplySink(&reply);
  const ObjectTarget target = TargetOf(*this, bucket, key, UploadIdQuery(upload_id));
  Send(target, "POST", request, holder);
  request.SetDownloadSink(nullptr);
  if (request.RequestFailure()) return;
  ReadCompletionReply(reply, request);
}

void AWS::ListParts(const std::string& bucket, const std::string& key, const std::string& upload_id,
                    std::vector<UPLOAD_PART>& parts, AWS_IO& request, HttpHandle* holder) {
  ReplyBuffer reply;
  request.SetReplySink(&reply);
  const ObjectTarget target = TargetOf(*this, bucket, key, UploadIdQuery(upload_id));
  ListingPageOrder order;
  PageMarker marker;
  for (;;) {
    // The part-number marker is no sub-resource: it stays out of the signed resource.
    ObjectTarget page_target = target;
    if (!marker.key.empty()) {
      page_target.url += "&part-number-marker=" + EscapeQueryValue(marker.key);
    }
    Send(page_target, "GET", request, holder);
    if (request.RequestFailure()) break;
    XmlTree page;
    if (!ReadReplyDocument(reply, "ListPartsResult", page, request.result_data) ||
        !CheckListingPage(page, ListingScope{}, request.result_data) ||
        !order.Take(page, request.result_data)) {
      break;
    }
    ParseListPartsXML(parts, page);
    if (!ParseIsTruncatedXML(page)) break;
    PageMarker next{ParseNextPartNumberMarkerXML(page), ""};
    if (!order.MovesOn(marker, next, request.result_data)) break;
    marker = std::move(next);
  }
  request.SetDownloadSink(nullptr);
}

void AWS::ListMultipartUploads(const std::string& bucket, const std::string& prefix,
                               const std::string& delimiter, int32_t max_keys,
                               const std::string& marker, AWS_S3_Uploads& uploads,
                               AWS_RESULT_DATA& result, HttpHandle* holder) {
  // "b/dir" is no bucket: the request would go to the object dir of b, and
  // its answer would be taken for the uploads of the folder.
  if (!IsSendableBucketName(bucket)) return SetInvalidBucketName(result, bucket);
  CReplyBodyIO request;
  request.SetAbortFlagPtr(GetAbortFlag());
  const ListingScope asked = ListingScope::Sent(prefix, delimiter);
  ListingPageOrder order;
  PageMarker position{marker, ""};
  for (;;) {
    Send(GetBucketURL(bucket) + UploadsQuery(prefix, delimiter, max_keys, position),
         bucket + "/?uploads", "GET", request, holder);
    result = request.result_data;
    if (result.RequestFailure()) return;
    XmlTree page;
    if (!ReadReplyDocument(request.Reply(), "ListMultipartUploadsResult", page, result) ||
        !CheckListingPage(page, asked, result) || !order.Take(page, result)) {
      return;
    }
    ParseListMultipartUploadsXML(uploads, page);
    if (!ParseIsTruncatedXML(page)) return;
    PageMarker next{ParseNextMarkerXML(page, true), ParseNextUploadIdMarkerXML(page)};
    if (!order.MovesOn(position, next, result)) return;
    position = std::move(next);
  }
}

bool AWS::AbortMultipartUpload(const std::string& bucket, const AWS_S3_Upload& upload,
                               AWS_RESULT_DATA& result, HttpHandle* holder) {
  // No abort flag: Esc must not cut an abort that is under way.
  CReplyBodyIO request;
  const ObjectTarget target = TargetOf(*this, bucket, upload.Key, UploadIdQuery(upload.UploadId));
  Send(target, "DELETE", request, holder);
  result = request.result_data;
  return result.RequestSuccess() || SaysUploadGone(result);
}

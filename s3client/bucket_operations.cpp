#include <sstream>

#include "s3client/aws_client.hpp"
#include "s3client/bucket_names.hpp"
#include "s3client/bucket_subresources.hpp"
#include "s3client/document_root_names.hpp"
#include "s3client/reply_body_io.hpp"
#include "s3client/reply_buffer.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/request_services.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/xml_document_pass.hpp"
#include "s3client/xml_escaping.hpp"

namespace {

constexpr const char* kS3Namespace = "http://s3.amazonaws.com/doc/2006-03-01/";

// A service that does not know a sub-resource may ignore it and answer the
// plain bucket request (RGW lists the bucket): that reply is no
// configuration, and printing it as one would mislead. Text that is no
// well-formed XML (or no XML at all) claims to be no other document: it is
// shown as it came.
void RefuseOtherConfiguration(const std::string& body, size_t index, AWS_RESULT_DATA& result) {
  const XmlPassResult pass = ReadXmlDocument(body, nullptr, XmlReadOptions());
  if (pass.root.empty() || BreaksWellFormedness(pass.fault)) return;
  const char* root = S3_BUCKET_SUBRESOURCE_ROOTS[index];
  if (pass.fault == ReplyFault::kNone && root != nullptr && NamesDocument(pass.root, root)) return;
  result.SetUnreadableReply(std::string("The service did not return the ") +
                            S3_BUCKET_SUBRESOURCES[index] + " configuration: it sent " +
                            DescribeReply(body) + ".");
}

}  // namespace

std::string BucketCreationBody(const std::string& location) {
  return std::string("<CreateBucketConfiguration xmlns=\"") + kS3Namespace +
         "\"><LocationConstraint>" + XmlEscapedText(location) +
         "</LocationConstraint></CreateBucketConfiguration>";
}

void AWS::GetService(AWS_IO& request, HttpHandle* holder) {
  Send(protocol_ + GetEndPoint(), "", "GET", request, holder);
}

void AWS::ListBuckets(std::list<AWS_S3_Bucket>& buckets, AWS_RESULT_DATA& result,
                      HttpHandle* holder) {
  CReplyBodyIO request;
  request.SetAbortFlagPtr(GetAbortFlag());
  GetService(request, holder);
  result = request.result_data;
  XmlTree document;
  if (!request.RequestSuccess() ||
      !ReadReplyDocument(request.Reply(), "ListAllMyBucketsResult", document, result)) {
    return;
  }
  buckets.clear();
  ParseListAllMyBucketsXML(buckets, request.Body());
}

std::string AWS::GetBucketSubresource(const std::string& bucket, size_t index,
                                      AWS_RESULT_DATA& result, HttpHandle* holder) {
  const std::string name = BucketSubresourceName(index);
  CReplyBodyIO request;
  request.SetAbortFlagPtr(GetAbortFlag());
  Send(GetBucketURL(bucket) + "?" + name, bucket + "/?" + name, "GET", request, holder);
  result = request.result_data;
  if (request.RequestSuccess()) {
    if (request.BodyOverflowed()) {
      SetUnreadableReplyError(result, ReplyFault::kTooLarge);
    } else {
      RefuseOtherConfiguration(request.Body(), BucketSubresourceIndex(index), result);
    }
  }
  return request.TakeBody();
}

void AWS::CreateBucket(const std::string& bucket, const std::string& location, AWS_IO& request,
                       HttpHandle* holder) {
  // A "/" would make this a request for an object of another bucket.
  if (bucket.find('/') != std::string::npos)
    return SetInvalidBucketName(request.result_data, bucket);
  const std::string url = GetBucketURL(bucket);
  if (location.empty()) {
    request.upload_length = 0;
    Send(url, bucket + "/", "PUT", request, holder);
    return;
  }
  const std::string body = BucketCreationBody(location);
  std::istringstream source(body);
  request.SetUploadSource(&source);
  request.upload_length = body.size();
  if (UseV4Signature()) {
    SetHeader(request.request_headers, "x-amz-content-sha256", Sha256Hex(body), false);
  }
  Send(url, bucket + "/", "PUT", request, holder);
  request.SetUploadSource(nullptr);  // the body ends with this call
}

void AWS::DeleteBucket(const std::string& bucket, AWS_IO& request, HttpHandle* holder) {
  if (bucket.find('/') != std::string::npos)
    return SetInvalidBucketName(request.result_data, bucket);
  Send(GetBucketURL(bucket), bucket + "/", "DELETE", request, holder);
}

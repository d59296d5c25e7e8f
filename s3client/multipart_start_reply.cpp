/*
 * Checks that the reply is an initiation document before taking its UploadId, and marks an empty
 * id as an unreadable reply.
 */
#include "s3client/multipart_start_reply.hpp"

#include "s3client/aws_client.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/xml_tree.hpp"

std::string ReadUploadId(const ReplyBuffer& reply, AWS_RESULT_DATA& result) {
  XmlTree document;
  const char* root = "InitiateMultipartUploadResult";
  if (!ReadReplyDocument(reply, root, document, result)) return std::string();
  // The id is parsed again from the raw text, not from document.
  const std::string upload_id = AWS::ParseInitiateMultipartUploadXML(reply.Text());
  if (upload_id.empty()) {
    result.SetUnreadableReply(std::string("The reply could not be read: the service sent an ") +
                              root + " document without an UploadId.");
  }
  return upload_id;
}

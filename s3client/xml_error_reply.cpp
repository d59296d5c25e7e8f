/*
 * Reads S3's Error document and the upload id that starts a multipart upload from the tree
 * ParseXmlTree builds. ReadFailureInSuccessReply turns an Error document found in a reply read as
 * a success into an internal error.
 */
#include "s3client/xml_replies.hpp"
#include "s3client/xml_tree.hpp"

void AWSReplyReaders::ParseErrorXML(AWS_RESULT_DATA& result, const std::string& xml) {
  XmlTree tree;
  // A reply that does not parse, or whose root is not Error, leaves the result's fields as they
  // were.
  if (!ParseXmlTree(xml, tree)) return;
  const XmlTree* error = XmlRoot(tree, "Error");
  if (error == nullptr) return;
  if (const XmlTree* code = XmlChild(*error, "Code")) result.s3_error_code = code->data();
  if (const XmlTree* message = XmlChild(*error, "Message")) {
    result.s3_error_message = message->data();
  }
  if (const XmlTree* resource = XmlChild(*error, "Resource")) {
    result.s3_error_resource = resource->data();
  }
  if (const XmlTree* bucket = XmlChild(*error, "BucketName"))
    result.s3_error_bucket = bucket->data();
}

std::string AWSReplyReaders::ParseInitiateMultipartUploadXML(const std::string& xml) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) return std::string();
  const XmlTree* root = XmlRoot(tree, "InitiateMultipartUploadResult");
  return root ? XmlText(*root, "UploadId") : std::string();
}

bool ReadFailureInSuccessReply(const std::string& xml, const std::string& lead,
                               AWS_RESULT_DATA& result) {
  XmlTree tree;
  // The reply is parsed here to decide, and again in ParseErrorXML to read its code and message.
  if (!ParseXmlTree(xml, tree) || XmlRoot(tree, "Error") == nullptr) return false;
  AWS_RESULT_DATA failure;
  AWSReplyReaders::ParseErrorXML(failure, xml);
  result.SetInternalError(kInternalErrorInternal,
                          lead + failure.s3_error_code + " - " + failure.s3_error_message);
  return true;
}

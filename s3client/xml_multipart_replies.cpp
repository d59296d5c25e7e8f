/*
 * Reads the multipart listing replies. Each string overload parses the text into a tree and hands
 * it to its tree overload. That overload finds the named result root and turns each Part or Upload
 * child into a record appended to the caller's container. A text that does not parse, or whose
 * root is another, adds nothing and gives 0.
 */
#include "foundation/time_texts.hpp"
#include "s3client/xml_replies.hpp"
#include "s3client/xml_tree.hpp"

int AWSReplyReaders::ParseListPartsXML(std::vector<UPLOAD_PART>& parts, const std::string& xml) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) return 0;
  return ParseListPartsXML(parts, tree);
}

int AWSReplyReaders::ParseListPartsXML(std::vector<UPLOAD_PART>& parts, const XmlTree& page) {
  const XmlTree* root = XmlRoot(page, "ListPartsResult");
  if (root == nullptr) return 0;
  int count = 0;
  for (const auto& [name, element] : *root) {
    if (name != "Part") continue;
    const XmlTree* number = XmlChild(element, "PartNumber");
    // A Part without a PartNumber adds no record and is not counted.
    if (number == nullptr) continue;
    UPLOAD_PART part;
    part.PartNumber = XmlInt32(number->data());
    part.LastModified = ISO8601_2_PTime(XmlText(element, "LastModified"));
    part.ETag = WithoutQuotes(XmlText(element, "ETag"));
    part.Size = XmlInt64(XmlText(element, "Size"));
    parts.push_back(part);
    ++count;
  }
  return count;
}

int AWSReplyReaders::ParseListMultipartUploadsXML(AWS_S3_Uploads& uploads, const std::string& xml) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) return 0;
  return ParseListMultipartUploadsXML(uploads, tree);
}

int AWSReplyReaders::ParseListMultipartUploadsXML(AWS_S3_Uploads& uploads, const XmlTree& page) {
  const XmlTree* root = XmlRoot(page, "ListMultipartUploadsResult");
  if (root == nullptr) return 0;
  int count = 0;
  for (const auto& [name, element] : *root) {
    if (name != "Upload") continue;
    AWS_S3_Upload upload;
    upload.Key = XmlText(element, "Key");
    upload.UploadId = XmlText(element, "UploadId");
    upload.Initiated = ISO8601_2_PTime(XmlText(element, "Initiated"));
    upload.InitiatorId = XmlText(element, "Initiator.ID");
    uploads.push_back(upload);  // refused when the UploadId is held already
    // The count follows the Upload elements read, so a duplicate that adds nothing is still
    // counted.
    ++count;
  }
  return count;
}

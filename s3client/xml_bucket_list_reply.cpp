#include "foundation/time_texts.hpp"
#include "s3client/xml_replies.hpp"
#include "s3client/xml_tree.hpp"

void AWSReplyReaders::ParseListAllMyBucketsXML(std::list<AWS_S3_Bucket>& buckets,
                                               const std::string& xml) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) return;
  const XmlTree* root = XmlRoot(tree, "ListAllMyBucketsResult");
  const XmlTree* list = root ? XmlChild(*root, "Buckets") : nullptr;
  if (list == nullptr) return;
  // The owner element is not needed: a list whose owner lacks a display name
  // lists its buckets all the same.
  for (const auto& [name, bucket] : *list) {
    if (name != "Bucket") continue;
    const XmlTree* bucketName = XmlChild(bucket, "Name");
    if (bucketName == nullptr) continue;
    buckets.emplace_back(bucketName->data(), ISO8601_2_PTime(XmlText(bucket, "CreationDate")),
                         std::string());
  }
}

#include <algorithm>
#include <boost/property_tree/xml_parser.hpp>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/xml_scanner.hpp"
#include "fuzz/fuzz_targets.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/reply_value_checks.hpp"
#include "s3client/xml_replies.hpp"
#include "s3client/xml_tree.hpp"

namespace {

// The deepest level of the tree, walked without recursion.
size_t TreeDepth(const XmlTree& root) {
  std::vector<std::pair<const XmlTree*, size_t>> open{{&root, 0}};
  size_t deepest = 0;
  while (!open.empty()) {
    const auto [node, depth] = open.back();
    open.pop_back();
    deepest = std::max(deepest, depth);
    for (const auto& child : *node) open.emplace_back(&child.second, depth + 1);
  }
  return deepest;
}

bool ParserAccepts(const std::string& xml) {
  try {
    std::istringstream in(xml);
    XmlTree tree;
    boost::property_tree::read_xml(in, tree);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void ReadEveryReply(const std::string& xml) {
  AWS_RESULT_DATA result;
  AWSReplyReaders::ParseErrorXML(result, xml);
  AWSReplyReaders::ParseInitiateMultipartUploadXML(xml);
  AWSReplyReaders::ParseIsTruncatedXML(xml);
  AWSReplyReaders::ParseNextMarkerXML(xml, true);
  AWSReplyReaders::ParseNextVersionIdMarkerXML(xml);
  std::vector<UPLOAD_PART> parts;
  AWSReplyReaders::ParseListPartsXML(parts, xml);
  AWS_S3_Uploads uploads;
  AWSReplyReaders::ParseListMultipartUploadsXML(uploads, xml);
  std::list<AWS_S3_Bucket> buckets;
  AWSReplyReaders::ParseListAllMyBucketsXML(buckets, xml);
  std::list<AWS_S3_Object> entries;
  AWSReplyReaders::ParseListBucketXML(entries, xml, false, false);
  AWSReplyReaders::ParseListBucketXML(entries, xml, true, false);
  AWSReplyReaders::ParseCommonPrefixesXML(entries, xml);
  AWS_S3_Object object;
  object.ACL.ACL = xml;
  AWSReplyReaders::ParseAccessControlPolicyXML(object);
  AWSReplyReaders::ParseCopyObjectResultXML(object, xml);
  GetXMLValueByPath(xml, "Error.Code");
  DescribeReply(xml);
  XmlTree page;
  if (ReadReplyDocument(xml, "ListBucketResult", page, result)) CheckListingPage(page, result);
  DecodeXMLEntities(xml);
  std::string value;
  size_t position = 0;
  FindXMLElement(value, position, "Key", xml);
}

}  // namespace

int FuzzXmlReplies(const uint8_t* data, size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  // A tree the reader accepts is never deeper than the bound: the nesting
  // check counts every level the parser descends. (The attributes of the
  // deepest element sit one level further down.)
  XmlTree tree;
  ReplyFault fault = ReplyFault::kNone;
  if (ParseXmlTree(xml, tree, &fault)) {
    FuzzCheck(TreeDepth(tree) <= static_cast<size_t>(kMaxReplyNesting) + 2);
  }
  // What the check refuses as broken the parser refuses too (tried on small
  // texts only, whose depth the parser's recursion survives).
  if (fault == ReplyFault::kMalformed && size <= 512) FuzzCheck(!ParserAccepts(xml));
  ReadEveryReply(xml);
  CheckJsonReply(xml);
  return 0;
}

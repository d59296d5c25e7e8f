#include "s3client/xml_replies.hpp"
#include "s3client/xml_tree.hpp"

namespace {

// The text of a direct child of the page's root element (whatever the
// listing kind), or "".
std::string PageValue(const std::string& xml, const std::string& name) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) return std::string();
  const XmlTree* root = XmlDocumentElement(tree);
  return root ? XmlText(*root, name) : std::string();
}

}  // namespace

bool AWSReplyReaders::ParseIsTruncatedXML(const std::string& xml) {
  return PageValue(xml, "IsTruncated") == "true";
}

std::string AWSReplyReaders::ParseNextMarkerXML(const std::string& xml, bool versions) {
  return PageValue(xml, versions ? "NextKeyMarker" : "NextMarker");
}

std::string AWSReplyReaders::ParseNextVersionIdMarkerXML(const std::string& xml) {
  return PageValue(xml, "NextVersionIdMarker");
}

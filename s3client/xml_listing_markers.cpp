/*
 * Reads the truncation flag and the markers that continue a listing from the direct children of a
 * page's document element, whatever that element's name. Each reader comes in two forms: one
 * parses the reply text and one takes a tree already built.
 */
#include "s3client/xml_replies.hpp"
#include "s3client/xml_tree.hpp"

namespace {

// The text of a direct child of the page's root element (whatever the
// listing kind), or "".
std::string PageValue(const XmlTree& page, const char* name) {
  const XmlTree* root = XmlDocumentElement(page);
  return root ? XmlText(*root, name) : std::string();
}

// A reply that does not parse gives "", as a missing element does.
std::string PageValue(const std::string& xml, const char* name) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) return std::string();
  return PageValue(tree, name);
}

}  // namespace

bool AWSReplyReaders::ParseIsTruncatedXML(const std::string& xml) {
  // A missing or unreadable IsTruncated counts as false, so the listing ends with this page.
  return XmlBoolean(PageValue(xml, "IsTruncated")).value_or(false);
}

// A listing of versions continues from NextKeyMarker, any other from NextMarker.
std::string AWSReplyReaders::ParseNextMarkerXML(const std::string& xml, bool versions) {
  return PageValue(xml, versions ? "NextKeyMarker" : "NextMarker");
}

std::string AWSReplyReaders::ParseNextVersionIdMarkerXML(const std::string& xml) {
  return PageValue(xml, "NextVersionIdMarker");
}

bool AWSReplyReaders::ParseIsTruncatedXML(const XmlTree& page) {
  return XmlBoolean(PageValue(page, "IsTruncated")).value_or(false);
}

std::string AWSReplyReaders::ParseNextMarkerXML(const XmlTree& page, bool versions) {
  return PageValue(page, versions ? "NextKeyMarker" : "NextMarker");
}

std::string AWSReplyReaders::ParseNextVersionIdMarkerXML(const XmlTree& page) {
  return PageValue(page, "NextVersionIdMarker");
}

std::string AWSReplyReaders::ParseNextPartNumberMarkerXML(const XmlTree& page) {
  return PageValue(page, "NextPartNumberMarker");
}

std::string AWSReplyReaders::ParseNextUploadIdMarkerXML(const XmlTree& page) {
  return PageValue(page, "NextUploadIdMarker");
}

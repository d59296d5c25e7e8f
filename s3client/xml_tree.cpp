#include "s3client/xml_tree.hpp"

#include <algorithm>
#include <boost/property_tree/xml_parser.hpp>
#include <cctype>
#include <limits>
#include <sstream>

#include "s3client/xml_replies.hpp"

bool ParseXmlTree(const std::string& xml, XmlTree& tree, ReplyFault* fault, std::string* detail) {
  tree.clear();
  // The tree parser is lenient and recurses once per open element: the text
  // is checked and measured first.
  const ReplyFault shape = CheckXmlReply(xml, detail);
  if (fault != nullptr) *fault = shape;
  if (shape != ReplyFault::kNone) return false;
  try {
    std::istringstream stream(xml);
    boost::property_tree::read_xml(stream, tree);
    return true;
  } catch (const std::exception&) {
    tree.clear();
    if (fault != nullptr) *fault = ReplyFault::kMalformed;
    return false;
  }
}

const XmlTree* XmlChild(const XmlTree& node, const std::string& path) {
  const auto child = node.get_child_optional(XmlTree::path_type(path, '.'));
  return child ? &*child : nullptr;
}

std::string XmlText(const XmlTree& node, const std::string& path) {
  const XmlTree* child = XmlChild(node, path);
  return child ? child->data() : std::string();
}

const XmlTree* XmlDocumentElement(const XmlTree& tree, std::string* name) {
  for (const auto& [key, child] : tree) {
    if (key.empty() || key.front() == '<') continue;  // <xmlcomment> and the like
    if (name != nullptr) *name = key;
    return &child;
  }
  return nullptr;
}

const XmlTree* XmlRoot(const XmlTree& tree, const std::string& name) {
  std::string rootName;
  const XmlTree* root = XmlDocumentElement(tree, &rootName);
  return root != nullptr && rootName == name ? root : nullptr;
}

int64_t XmlInt64(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate towards the sign so that the most negative value fits too.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    if (negative) {
      if (value < (kMin + digit) / 10) return kMin;
      value = value * 10 - digit;
    } else {
      if (value > (kMax - digit) / 10) return kMax;
      value = value * 10 + digit;
    }
  }
  return value;
}

int32_t XmlInt32(const std::string& text) {
  const int64_t value = XmlInt64(text);
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string WithoutQuotes(std::string text) {
  std::erase(text, '"');
  return text;
}

std::string GetXMLValueByPath(const std::string& xml, const std::string& path) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) return std::string();
  return XmlText(tree, path);
}

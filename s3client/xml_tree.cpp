/*
 * Reads reply text into an XmlTree and gives typed access to it. Both parsers pass the text to
 * ReadXmlDocument and differ only in whether attributes are kept; neither checks fields. Callers
 * then take the document element, step through children by dotted paths and convert text with the
 * boolean and number readers. GetXMLValueByPath chains parsing and look-up, so a malformed reply,
 * a missing element and an empty one all give "".
 */
#include "s3client/xml_tree.hpp"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "s3client/document_root_names.hpp"
#include "s3client/xml_document_pass.hpp"
#include "s3client/xml_replies.hpp"

namespace {

std::string_view WithoutBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  // All blanks or empty input give an empty view; otherwise the view runs from the first to the
  // last non-blank, so "  1\n" becomes "1".
  if (first == std::string_view::npos) return std::string_view();
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

bool ParseXmlTree(const std::string& xml, XmlTree& tree, ReplyFault* fault, std::string* detail) {
  XmlPassResult read = ReadXmlDocument(xml, &tree, XmlReadOptions());
  if (fault != nullptr) *fault = read.fault;
  // The detail is moved out of the result, which is not used again.
  if (detail != nullptr) *detail = std::move(read.detail);
  return read.fault == ReplyFault::kNone;
}

bool ParseXmlTreeWithAttributes(const std::string& xml, XmlTree& tree) {
  XmlReadOptions options;
  options.keep_attributes = true;
  return ReadXmlDocument(xml, &tree, options).fault == ReplyFault::kNone;
}

// Each step of the path is looked up by name (the tree's own path type
// would build a path object and walk it, which costs a listing's readers
// more than the look-ups themselves).
const XmlTree* XmlChild(const XmlTree& node, const std::string& path) {
  const std::size_t dot = path.find('.');
  const auto found = dot == std::string::npos ? node.find(path) : node.find(path.substr(0, dot));
  if (found == node.not_found()) return nullptr;
  // For "a.b.c" this finds "a" in node, then recurses into that child with "b.c"; a missing step
  // at any depth gives null.
  return dot == std::string::npos ? &found->second : XmlChild(found->second, path.substr(dot + 1));
}

std::string XmlText(const XmlTree& node, const std::string& path) {
  const XmlTree* child = XmlChild(node, path);
  return child ? child->data() : std::string();
}

const XmlTree* XmlDocumentElement(const XmlTree& tree, std::string* name) {
  for (const auto& [key, child] : tree) {
    // Keys starting with '<' are entries the builder adds, not elements, so the first other key is
    // taken as the document element.
    if (key.empty() || key.front() == '<') continue;  // <xmlcomment> and the like
    if (name != nullptr) *name = key;
    return &child;
  }
  return nullptr;
}

XmlTree* XmlDocumentElement(XmlTree& tree, std::string* name) {
  return const_cast<XmlTree*>(XmlDocumentElement(std::as_const(tree), name));
}

const XmlTree* XmlRoot(const XmlTree& tree, const std::string& name) {
  std::string rootName;
  const XmlTree* root = XmlDocumentElement(tree, &rootName);
  return root != nullptr && NamesDocument(rootName, name) ? root : nullptr;
}

std::optional<bool> XmlBoolean(std::string_view text) {
  const std::string_view value = WithoutBlanks(text);
  // Matching is exact after trimming, so "True" or "yes" gives no value.
  if (value == "true" || value == "1") return true;
  if (value == "false" || value == "0") return false;
  return std::nullopt;
}

bool IsXmlInteger(std::string_view text) {
  std::string_view value = WithoutBlanks(text);
  if (!value.empty() && (value.front() == '+' || value.front() == '-')) value.remove_prefix(1);
  // A lone sign leaves nothing and is refused; unlike XmlInt64, any trailing character also makes
  // this false.
  if (value.empty()) return false;
  return std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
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
      // Example: value -922337203685477580 with digit 9 is below (kMin + 9) / 10, which truncates
      // to -922337203685477579, so kMin is returned; with digit 8 the step lands exactly on kMin.
      if (value < (kMin + digit) / 10) return kMin;
      value = value * 10 - digit;
    } else {
      if (value > (kMax - digit) / 10) return kMax;
      value = value * 10 + digit;
    }
  }
  // Text with no digits after the optional sign gives 0.
  return value;
}

int32_t XmlInt32(const std::string& text) {
  const int64_t value = XmlInt64(text);
  // "3000000000" reads as 3000000000 and is clamped to 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::string WithoutQuotes(std::string text) {
  // Every double quote goes, inner ones too.
  std::erase(text, '"');
  return text;
}

std::string GetXMLValueByPath(const std::string& xml, const std::string& path) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) return std::string();
  return XmlText(tree, path);
}

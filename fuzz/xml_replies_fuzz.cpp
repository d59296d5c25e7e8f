#include <expat.h>

#include <algorithm>
#include <boost/property_tree/xml_parser.hpp>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/xml_scanner.hpp"
#include "fuzz/fuzz_targets.hpp"
#include "s3client/document_root_names.hpp"
#include "s3client/listing_entry_kinds.hpp"
#include "s3client/listing_page_order.hpp"
#include "s3client/listing_scope.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/reply_value_checks.hpp"
#include "s3client/xml_character_references.hpp"
#include "s3client/xml_namespaces.hpp"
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

bool StartsWith(std::string_view text, size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// A character reference ("#65", "#x41") to a character a reference may name
// (any but NUL and a surrogate; the control characters as XML 1.1 allows,
// which RGW writes in keys, and U+FFFE and U+FFFF, which keys may hold).
bool IsCharacterReference(std::string_view body) {
  if (body.size() < 2 || body[0] != '#') return false;
  const bool hex = body[1] == 'x';
  const std::string digits(body.substr(hex ? 2 : 1));
  if (digits.empty() || digits.size() > 8) return false;
  const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
  if (digits.find_first_not_of(allowed) != std::string::npos) return false;
  const unsigned long code = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
  return (code >= 0x1 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0x10FFFF);
}

// What no whole document holds, found by reading the text on its own: a
// document type, or a reference other than the five entities of XML and
// character references. Comments, CDATA sections and processing
// instructions are passed over; in a well-formed text every other "&" starts
// a reference and every "<!DOCTYPE" a document type.
bool HoldsRefusedMarkup(std::string_view xml) {
  static constexpr std::string_view kSkipped[][2] = {
      {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
  for (size_t i = 0; i < xml.size();) {
    bool skipped = false;
    for (const auto& [open, close] : kSkipped) {
      if (!StartsWith(xml, i, open)) continue;
      const size_t end = xml.find(close, i + open.size());
      if (end == std::string_view::npos) return true;
      i = end + close.size();
      skipped = true;
      break;
    }
    if (skipped) continue;
    if (StartsWith(xml, i, "<!DOCTYPE")) return true;
    if (xml[i] == '&') {
      const size_t semi = xml.find(';', i);
      if (semi == std::string_view::npos) return true;
      const std::string_view body = xml.substr(i + 1, semi - i - 1);
      if (body != "amp" && body != "lt" && body != "gt" && body != "quot" && body != "apos" &&
          !IsCharacterReference(body)) {
        return true;
      }
    }
    ++i;
  }
  return false;
}

size_t ElementCount(const XmlTree& tree) {
  return static_cast<size_t>(std::count_if(tree.begin(), tree.end(), [](const auto& child) {
    return !child.first.empty() && child.first.front() != '<';
  }));
}

// Where the document element's start tag ends (just past its ">"), or npos:
// after the declaration, comments and instructions before it, the first "<"
// opens it, and its attribute values hold no "<" or ">" of their own.
size_t DocumentElementContentStart(std::string_view xml, size_t& tag_start) {
  size_t i = StartsWith(xml, 0, "\xEF\xBB\xBF") ? 3 : 0;
  for (;;) {
    i = xml.find('<', i);
    if (i == std::string_view::npos) return i;
    if (StartsWith(xml, i, "<!--") || StartsWith(xml, i, "<?")) {
      i = xml.find(StartsWith(xml, i, "<?") ? "?>" : "-->", i);
      if (i == std::string_view::npos) return i;
      continue;
    }
    break;
  }
  tag_start = i;
  char quote = 0;
  for (; i < xml.size(); ++i) {
    const char c = xml[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return xml[i - 1] == '/' ? std::string_view::npos : i + 1;
    }
  }
  return std::string_view::npos;
}

bool Refused(const std::string& xml) {
  return CheckXmlReply(xml) != ReplyFault::kNone;
}

// What the reference parser says of the text the strict pass gives it:
// a document it accepts is namespace well-formed too, and declares no
// namespace past the bound.
bool NamespaceParserAccepts(const std::string& xml) {
  std::string copy;
  bool raw_changed = false;
  const std::string_view readable = ParserReadableText(xml, copy, raw_changed);
  XML_Parser parser = XML_ParserCreateNS("UTF-8", '\x01');
  size_t longest = 0;
  XML_SetUserData(parser, &longest);
  XML_SetStartNamespaceDeclHandler(parser, [](void* data, const XML_Char*, const XML_Char* space) {
    size_t& longest = *static_cast<size_t*>(data);
    if (space != nullptr) longest = std::max(longest, std::strlen(space));
  });
  const bool accepted = XML_Parse(parser, readable.data(), static_cast<int>(readable.size()),
                                  XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return accepted && longest <= kMaxReplyNamespaceBytes;
}

// The tree without its attribute lists (the tree parser of old kept their
// white space as written; XML reads it as blanks).
void WithoutAttributes(XmlTree& tree) {
  std::vector<XmlTree*> open{&tree};
  while (!open.empty()) {
    XmlTree* node = open.back();
    open.pop_back();
    node->erase("<xmlattr>");
    for (auto& child : *node) open.push_back(&child.second);
  }
}

// True when an element of the tree holds an attribute list.
bool HoldsAttributes(const XmlTree& tree) {
  std::vector<const XmlTree*> open{&tree};
  while (!open.empty()) {
    const XmlTree* node = open.back();
    open.pop_back();
    for (const auto& [name, child] : *node) {
      if (name == "<xmlattr>") return true;
      open.push_back(&child);
    }
  }
  return false;
}

// True when the two trees hold the same elements, texts and comments.
bool SameBesideAttributes(XmlTree one, XmlTree other) {
  WithoutAttributes(one);
  WithoutAttributes(other);
  return one == other;
}

// The namespaces the attributes of an element declare, over those in scope.
std::map<std::string, std::string> Declared(const XmlTree& element,
                                            std::map<std::string, std::string> scope) {
  const auto attributes = element.get_child_optional("<xmlattr>");
  if (!attributes) return scope;
  for (const auto& [name, value] : *attributes) {
    if (name == "xmlns") scope[""] = value.data();
    if (name.rfind("xmlns:", 0) == 0) scope[name.substr(6)] = value.data();
  }
  return scope;
}

// The tree the tree parser of old built, each element named as the readers
// know it: by the local part of its name as written, the prefix (or the
// default namespace) in scope binding one of S3's namespaces, none, or the
// default namespace of the document element. False when an element is of
// another namespace.
bool NamedAsRead(const XmlTree& written, XmlTree& read) {
  struct Open {
    const XmlTree* from;
    XmlTree* to;
    std::map<std::string, std::string> scope;
  };
  read = XmlTree(written.data());
  std::vector<Open> open{{&written, &read, {}}};
  std::string document_space;
  bool at_root = true;
  while (!open.empty()) {
    Open node = std::move(open.back());
    open.pop_back();
    for (const auto& [name, child] : *node.from) {
      if (!name.empty() && name.front() == '<') {  // attributes, comments
        node.to->push_back(XmlTree::value_type(name, child));
        continue;
      }
      std::map<std::string, std::string> scope = Declared(child, node.scope);
      const size_t colon = name.find(':');
      const std::string prefix = colon == std::string::npos ? "" : name.substr(0, colon);
      const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
      const auto bound = scope.find(prefix);
      const std::string space = bound == scope.end() ? "" : bound->second;
      const XmlName element{space, local, prefix};
      if (at_root) document_space = DocumentNamespace(element);
      at_root = false;
      if (!IsReadElement(element, document_space)) return false;
      XmlTree& to = node.to->push_back(XmlTree::value_type(local, XmlTree(child.data())))->second;
      open.push_back({&child, &to, std::move(scope)});
    }
  }
  return true;
}

// The tree the readers walk is the one the tree parser of old built from
// the same text, read by namespace: the same elements, texts as written,
// comments.
void CheckSameTreeAsBefore(const std::string& xml, const XmlTree& tree) {
  XmlTree before;
  try {
    std::istringstream stream(xml);
    boost::property_tree::read_xml(stream, before);
  } catch (const std::exception&) {
    return;  // what it could not read has no tree to compare
  }
  XmlTree expected;
  FuzzCheck(NamedAsRead(before, expected));
  FuzzCheck(SameBesideAttributes(tree, expected));
}

bool IsNameEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// The text with every element written with the prefix "corvantis-p", which
// its document element declares for the namespace; "" when the text holds
// markup other than elements after its XML declaration (comments, CDATA
// sections, instructions: where a "<" may be text), a name with a prefix or
// the prefix itself, or when it is so large that the declaration could take
// it past the bound of nodes.
std::string WithPrefix(const std::string& xml, const std::string& space) {
  const std::string prefix = "corvantis-p";
  if (xml.size() >= kMaxReplyNodes || xml.find(prefix) != std::string::npos) return std::string();
  std::string out;
  size_t i = StartsWith(xml, 0, "\xEF\xBB\xBF") ? 3 : 0;
  if (StartsWith(xml, i, "<?xml")) {
    const size_t end = xml.find("?>", i);
    if (end == std::string::npos) return std::string();
    i = end + 2;
  }
  out = xml.substr(0, i);
  bool root = true;
  while (i < xml.size()) {
    const size_t lt = xml.find('<', i);
    if (lt == std::string::npos) return out + xml.substr(i);
    if (lt + 1 >= xml.size() || xml[lt + 1] == '!' || xml[lt + 1] == '?') return std::string();
    const size_t name = xml[lt + 1] == '/' ? lt + 2 : lt + 1;
    size_t end = name;
    while (end < xml.size() && !IsNameEnd(xml[end])) ++end;
    if (end == name || xml.substr(name, end - name).find(':') != std::string::npos) {
      return std::string();
    }
    out += xml.substr(i, name - i) + prefix + ":" + xml.substr(name, end - name);
    if (root && name == lt + 1) out += " xmlns:" + prefix + "=\"" + space + "\"";
    root = false;
    i = end;
  }
  return out;
}

// A reply written with a prefix bound to the S3 namespace reads exactly as
// it does in the default namespace (or none); bound to another namespace it
// is refused. A reply in UTF-16 or UTF-32, as their first bytes show it, is
// refused whatever it holds.
void CheckNamespaceAndEncodingForms(const std::string& xml, const XmlTree& tree) {
  const std::string prefixed = WithPrefix(xml, "http://s3.amazonaws.com/doc/2006-03-01/");
  if (!prefixed.empty()) {
    XmlTree read;
    FuzzCheck(ParseXmlTree(prefixed, read));
    FuzzCheck(SameBesideAttributes(read, tree));
    FuzzCheck(CheckXmlReply(WithPrefix(xml, "urn:corvantis-other")) ==
              ReplyFault::kForeignNamespace);
  }
  std::string wide;
  for (size_t i = StartsWith(xml, 0, "\xEF\xBB\xBF") ? 3 : 0; i < xml.size(); ++i) {
    wide += std::string(1, xml[i]) + '\0';
  }
  FuzzCheck(CheckXmlReply(wide) == ReplyFault::kOtherEncoding);
  FuzzCheck(CheckXmlReply("\xFE\xFF" + xml) == ReplyFault::kOtherEncoding);
}

// A whole document made not whole in each of the ways a reply must not be
// read: every variant is refused. A key's U+FFFE in the document element's
// text keeps it whole.
void CheckVariants(const std::string& xml, const std::string& root_name) {
  FuzzCheck(Refused(xml + "<x/>"));
  size_t tag_start = 0;
  const size_t content = DocumentElementContentStart(xml, tag_start);
  FuzzCheck(Refused(xml.substr(0, tag_start) + "<!DOCTYPE x>" + xml.substr(tag_start)));
  if (content == std::string::npos) return;
  const auto inserted = [&](const std::string& part) {
    return xml.substr(0, content) + part + xml.substr(content);
  };
  FuzzCheck(Refused(inserted("&nope;")));
  FuzzCheck(Refused(inserted("<corvantis-undeclared:x/>")));
  FuzzCheck(Refused(inserted("<x xmlns='urn:corvantis-other'/>")));
  FuzzCheck(!Refused(inserted("\xEF\xBF\xBE")));
  XmlTree tree;
  AWS_RESULT_DATA result;
  FuzzCheck(
      !ReadReplyDocument(inserted("<IsTruncated>maybe</IsTruncated>"), root_name, tree, result));
  // A listing page of keys in an encoding nobody asked for is no answer.
  if (ReadReplyDocument(inserted("<EncodingType>url</EncodingType>"), root_name, tree, result)) {
    FuzzCheck(!CheckListingPage(tree, ListingScope{}, result));
  }
}

// Whether a listed entry answers a request for the prefix and delimiter:
// a key starts with the prefix and holds no delimiter after it; a folder is
// the prefix, a name and the delimiter, which it holds once after the prefix.
bool Answers(const ListingScope& asked, const std::string& name, bool folder) {
  if (name.size() < asked.prefix.size() ||
      name.compare(0, asked.prefix.size(), asked.prefix) != 0) {
    return false;
  }
  const std::string rest = name.substr(asked.prefix.size());
  if (asked.delimiter.empty()) return !folder;
  const size_t at = rest.find(asked.delimiter);
  if (!folder) return at == std::string::npos;
  return at != std::string::npos && rest.size() - at == asked.delimiter.size();
}

// Whether the page still lists an entry of its kind or a folder.
bool ListsAnything(const XmlTree& document) {
  std::string root_name;
  const XmlTree* root = XmlDocumentElement(document, &root_name);
  for (const auto& [name, child] : *root) {
    if (ListingEntryKindOf(S3DocumentName(root_name), name) != nullptr) return true;
    if (name != "CommonPrefixes") continue;
    for (const auto& [field, value] : child) {
      if (field == "Prefix") return true;
    }
  }
  return false;
}

// A page that comes again lists again whatever it listed: it is refused,
// unless it lists folders alone, which are then taken out of it. A first
// page is never refused for its order.
void PageComesAgain(const XmlTree& document) {
  ListingPageOrder order;
  AWS_RESULT_DATA result;
  XmlTree first = document;
  XmlTree again = document;
  FuzzCheck(order.Take(first, result));
  if (order.Take(again, result)) FuzzCheck(!ListsAnything(again));
}

// Every reader over the tree read once. A document the program would act on
// has fields that read one way (a listing page's truncation flag is a
// boolean when it is there at all) and names each entry it lists, each
// inside the prefix and delimiter the page says it answers (a service
// repeats them in Prefix and Delimiter); the same page again is no next
// page.
void ReadEveryReply(const std::string& xml, const XmlTree& tree, const std::string& root_name) {
  std::vector<UPLOAD_PART> parts;
  AWSReplyReaders::ParseListPartsXML(parts, tree);
  AWS_S3_Uploads uploads;
  AWSReplyReaders::ParseListMultipartUploadsXML(uploads, tree);
  std::list<AWS_S3_Object> entries;
  AWSReplyReaders::ParseListBucketXML(entries, tree, false, false);
  AWSReplyReaders::ParseListBucketXML(entries, tree, true, false);
  AWSReplyReaders::ParseCommonPrefixesXML(entries, tree);
  AWSReplyReaders::ParseNextMarkerXML(tree, true);
  AWSReplyReaders::ParseNextVersionIdMarkerXML(tree);
  AWSReplyReaders::ParseNextPartNumberMarkerXML(tree);
  AWSReplyReaders::ParseNextUploadIdMarkerXML(tree);
  XmlTree document;
  AWS_RESULT_DATA result;
  if (!ReadReplyDocument(xml, root_name, document, result)) return;
  const XmlTree& root = *XmlDocumentElement(document);
  // The readers' tree keeps no attributes; the displayed one keeps them.
  FuzzCheck(!HoldsAttributes(document));
  XmlTree written;
  FuzzCheck(ParseXmlTreeWithAttributes(xml, written));
  FuzzCheck(SameBesideAttributes(written, document));
  const ListingScope asked{XmlText(root, "Prefix"), XmlText(root, "Delimiter")};
  if (!CheckListingPage(document, asked, result)) return;
  // A page acted on gives its keys as they are.
  for (const auto& [name, field] : root) {
    FuzzCheck(name != "EncodingType" ||
              field.data().find_first_not_of(" \t\r\n") == std::string::npos);
  }
  const XmlTree* truncated = XmlChild(root, "IsTruncated");
  FuzzCheck(truncated == nullptr || XmlBoolean(truncated->data()).has_value());
  AWSReplyReaders::ParseIsTruncatedXML(document);
  entries.clear();
  AWSReplyReaders::ParseListBucketXML(entries, document, root_name == "ListVersionsResult", false);
  AWSReplyReaders::ParseCommonPrefixesXML(entries, document);
  // (The readers take entries of any kind from any page; the program reads
  // each page only for its own kind.)
  const bool objects = root_name == "ListBucketResult" || root_name == "ListVersionsResult";
  for (const AWS_S3_Object& entry : entries) {
    FuzzCheck(!entry.Key.empty());
    if (!objects && !entry.folder) continue;
    FuzzCheck(Answers(asked, entry.Key, entry.folder));
  }
  PageComesAgain(document);
  if (root_name != "ListMultipartUploadsResult") return;
  uploads.clear();
  AWSReplyReaders::ParseListMultipartUploadsXML(uploads, document);
  for (const AWS_S3_Upload& upload : uploads) FuzzCheck(Answers(asked, upload.Key, false));
}

// The readers that parse the text themselves: the one for the document's
// kind (the others give up at its root element).
void ReadWithOwnReader(const std::string& xml, const std::string& root_name) {
  AWS_RESULT_DATA result;
  AWS_S3_Object object;
  if (root_name == "Error") {
    AWSReplyReaders::ParseErrorXML(result, xml);
    ReadFailureInSuccessReply(xml, "failed: ", result);
    DescribeReply(xml);
  } else if (root_name == "InitiateMultipartUploadResult") {
    AWSReplyReaders::ParseInitiateMultipartUploadXML(xml);
  } else if (root_name == "ListAllMyBucketsResult") {
    std::list<AWS_S3_Bucket> buckets;
    AWSReplyReaders::ParseListAllMyBucketsXML(buckets, xml);
  } else if (root_name == "AccessControlPolicy") {
    object.ACL.ACL = xml;
    AWSReplyReaders::ParseAccessControlPolicyXML(object);
  } else if (root_name == "CopyObjectResult") {
    AWSReplyReaders::ParseCopyObjectResultXML(object, xml);
  }
}

}  // namespace

int FuzzXmlReplies(const uint8_t* data, size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  XmlTree tree;
  const bool accepted = ParseXmlTree(xml, tree);
  // The strict check never passes a text the tree parser then refuses.
  FuzzCheck(accepted == (CheckXmlReply(xml) == ReplyFault::kNone));
  if (accepted) {
    // A tree the reader accepts is never deeper than the bound. (The
    // attributes of the deepest element sit one level further down.)
    FuzzCheck(TreeDepth(tree) <= static_cast<size_t>(kMaxReplyNesting) + 2);
    // One whole document: one element, no document type, no entity but
    // XML's own.
    FuzzCheck(ElementCount(tree) == 1);
    FuzzCheck(!HoldsRefusedMarkup(xml));
    FuzzCheck(NamespaceParserAccepts(xml));
    CheckSameTreeAsBefore(xml, tree);
    CheckNamespaceAndEncodingForms(xml, tree);
    std::string root_name;
    XmlDocumentElement(tree, &root_name);
    CheckVariants(xml, root_name);
    ReadEveryReply(xml, tree, root_name);
    ReadWithOwnReader(xml, root_name);
  } else {
    DescribeReply(xml);
  }
  DecodeXMLEntities(xml);
  std::string value;
  size_t position = 0;
  FindXMLElement(value, position, "Key", xml);
  CheckJsonReply(xml);
  return 0;
}

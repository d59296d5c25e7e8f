#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "s3client/reply_field_checks.hpp"
#include "s3client/xml_tree.hpp"

// How a reply is read into a tree.
struct XmlReadOptions {
  // Each field checked as its element closes (see reply_field_checks.hpp).
  bool check_fields = false;
  // Attributes and namespace declarations kept in the tree, for a display
  // of the reply as written; the readers use neither, so a reply read to be
  // acted on keeps none (a reply may declare namespaces by the ten thousand,
  // each of them a node to build and free).
  bool keep_attributes = false;
};

// Builds the tree of a reply from a parser's events as they come (see
// xml_tree.hpp for its shape), and checks each field of the document as it
// closes when asked to.
class XmlTreeBuilder {
 public:
  XmlTreeBuilder(XmlTree& tree, XmlReadOptions options);

  // A namespace the element that opens next declares (the parser tells
  // them before the element): kept among its attributes when they are
  // kept, as "xmlns" or "xmlns:PREFIX" (prefix null for the default
  // namespace).
  void Declare(const char* prefix, const char* space);
  // An element opens with the name it is read by and its attributes (name,
  // value pairs ending with a null name, as the parser gives them; see
  // xml_namespaces.hpp), which are kept under their names as written when
  // they are kept.
  void Open(std::string_view name, const char* const* attributes);
  void Close();
  // Text of the element open now.
  void AppendText(std::string_view text);
  void AppendCodePoint(uint32_t code);
  void AddComment(std::string_view text);

  // Why a field of the document does not read one way (the first refused,
  // see CheckClosedField), or "".
  const std::string& FieldFault() const { return field_fault_; }

 private:
  struct Frame {
    XmlTree* node;
    std::string_view name;
    FieldRule rule;
    FieldsSeen seen = 0;
  };

  const XmlReadOptions options_;
  XmlTree declared_;         // the attributes of the declarations to come
  std::vector<Frame> open_;  // the document, then each open element
  std::string field_fault_;
};

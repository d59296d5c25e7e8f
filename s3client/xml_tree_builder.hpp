#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "s3client/reply_field_checks.hpp"
#include "s3client/xml_tree.hpp"

// Builds the tree of a reply from a parser's events as they come (see
// xml_tree.hpp for its shape), and checks each field of the document as it
// closes when asked to (see reply_field_checks.hpp).
class XmlTreeBuilder {
 public:
  XmlTreeBuilder(XmlTree& tree, bool check_fields);

  // A namespace the element that opens next declares (the parser tells
  // them before the element): kept among its attributes, as "xmlns" or
  // "xmlns:PREFIX" (prefix null for the default namespace).
  void Declare(const char* prefix, const char* space);
  // An element opens with the name it is read by and its attributes (name,
  // value pairs ending with a null name, as the parser gives them; see
  // xml_namespaces.hpp), which are kept under their names as written.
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

  const bool check_fields_;
  XmlTree declared_;         // the attributes of the declarations to come
  std::vector<Frame> open_;  // the document, then each open element
  std::string field_fault_;
};

/*
 * Checks that a successful reply is the one XML document its request expects, and describes what
 * came instead. ReadReplyDocument refuses, in this order, an overflowed buffer, a blank text, a
 * fault found while reading, a document with another root and a field fault, each with an internal
 * error. DescribeReply names a reply for messages in the same terms.
 */
#include "s3client/reply_document.hpp"

#include "s3client/xml_document_pass.hpp"

namespace {

bool IsBlankText(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Only an Error document gets its Code and Message added; any other root is named alone.
std::string DescribeTree(const XmlTree& tree) {
  std::string name;
  const XmlTree* root = XmlDocumentElement(tree, &name);
  if (root == nullptr) return "an XML text without an element";
  std::string text = WithArticle(name) + " document";
  if (name == "Error") {
    text += " (" + XmlText(*root, "Code") + " - " + XmlText(*root, "Message") + ")";
  }
  return text;
}

void SetNotTheDocument(AWS_RESULT_DATA& result, const std::string& root, const std::string& what) {
  result.SetUnreadableReply("The reply could not be read: the service sent " + what +
                            " instead of " + WithArticle(root) + " document.");
}

}  // namespace

std::string WithArticle(const std::string& name) {
  // The choice rests on the first letter alone, so the results are "a ListBucketResult" but "an
  // Error"; an empty name gets "a".
  const bool vowel = !name.empty() && std::string("AEIOUaeiou").find(name[0]) != std::string::npos;
  return (vowel ? "an " : "a ") + name;
}

std::string DescribeReply(const std::string& text) {
  if (IsBlankText(text)) return "an empty reply";
  XmlTree tree;
  ReplyFault fault = ReplyFault::kNone;
  std::string detail;
  if (!ParseXmlTree(text, tree, &fault, &detail)) {
    const std::string refused = ReplyFaultText(fault, detail);
    // kNone and kMalformed give no fault text, so such a reply is described as plain text that is
    // not XML.
    return refused.empty() ? "text that is not XML"
                           : "a reply that could not be read (" + refused + ")";
  }
  return DescribeTree(tree);
}

bool ReadReplyDocument(const std::string& text, const std::string& root, XmlTree& tree,
                       AWS_RESULT_DATA& result) {
  tree.clear();
  if (IsBlankText(text)) {
    SetNotTheDocument(result, root, "an empty reply");
    return false;
  }
  XmlReadOptions options;
  options.check_fields = true;
  const XmlPassResult read = ReadXmlDocument(text, &tree, options);
  if (read.fault != ReplyFault::kNone) {
    if (!SetUnreadableReplyError(result, read.fault, read.detail)) {
      SetNotTheDocument(result, root, "text that is not XML");
    }
    return false;
  }
  if (XmlRoot(tree, root) == nullptr) {
    SetNotTheDocument(result, root, DescribeTree(tree));
    // The tree is cleared on each of these refusals, so that a caller never reads a document of
    // another kind or one with a refused field.
    tree.clear();
    return false;
  }
  if (!read.field_fault.empty()) {
    result.SetUnreadableReply("The reply could not be read: " + read.field_fault);
    tree.clear();
    return false;
  }
  return true;
}

bool ReadReplyDocument(const ReplyBuffer& reply, const std::string& root, XmlTree& tree,
                       AWS_RESULT_DATA& result) {
  tree.clear();
  if (reply.Overflowed()) return !SetUnreadableReplyError(result, ReplyFault::kTooLarge);
  return ReadReplyDocument(reply.Text(), root, tree, result);
}

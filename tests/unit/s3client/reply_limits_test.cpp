#include "s3client/reply_limits.hpp"

#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>
#include <sstream>
#include <string>

#include "commands/getbktinfo.hpp"
#include "s3client/xml_tree.hpp"

namespace {

std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::string Nested(size_t depth) {
  return Repeated("<a>", depth) + Repeated("</a>", depth);
}

// What the tree parser itself says of a small text.
bool ParserAccepts(const std::string& xml) {
  try {
    std::istringstream in(xml);
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(in, tree);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The check is strict: it passes only one whole, well-formed document, which
// the lenient tree parser then reads too. What the tree parser would read
// but is no whole document (a document type, an unknown entity, a second
// element, a stray end tag) the check refuses and says why.
TEST(XmlReplyCheck, PassesOnlyWholeDocumentsTheParserReads) {
  const std::string zero("<r/>\0<<", 7);
  const std::string zeroInside("<r>\0</r>", 8);
  const struct {
    std::string text;
    ReplyFault fault;
    bool parser_reads;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>X</Code></Error>", ReplyFault::kNone,
       true},
      {"\xEF\xBB\xBF<r/>", ReplyFault::kNone, true},
      {"  <r>text &amp; &#233;</r>  ", ReplyFault::kNone, true},
      {"<r a='1' b = \"2\"/>", ReplyFault::kNone, true},
      {"<r><!-- <a> --><![CDATA[<a><b>]]></r>", ReplyFault::kNone, true},
      {"<?pi <a> ?><r/>", ReplyFault::kNone, true},
      // read by the tree parser, but no whole document
      {"<!DOCTYPE r [<!ENTITY e \"<a>\"> [x]]><r/>", ReplyFault::kDocumentType, true},
      {"<r>&nope;</r>", ReplyFault::kUndefinedEntity, true},
      {"<r/><s/>", ReplyFault::kAfterDocumentElement, true},
      {"<r><a></b></r>", ReplyFault::kMalformed, true},
      {"<r x='<a><b>' y=\"/>\"></r>", ReplyFault::kMalformed, true},
      {"<?xml?><r/>", ReplyFault::kMalformed, true},
      {zero, ReplyFault::kForbiddenCharacter, true},
      {"", ReplyFault::kMalformed, true},
      // refused by both
      {"<!unknown <a> ><r/>", ReplyFault::kMalformed, false},
      {"<r></ r><s/>", ReplyFault::kMalformed, false},
      {"text", ReplyFault::kMalformed, false},
      {"<r>", ReplyFault::kMalformed, false},
      {"<r x=1/>", ReplyFault::kMalformed, false},
      {"<r x='1/>", ReplyFault::kMalformed, false},
      {"<r/ >", ReplyFault::kMalformed, false},
      {"</r>", ReplyFault::kMalformed, false},
      {"<>", ReplyFault::kMalformed, false},
      {"<r><!-- unterminated </r>", ReplyFault::kMalformed, false},
      {"<r><![CDATA[ unterminated</r>", ReplyFault::kMalformed, false},
      {"<!DOCTYPE r [ <r/>", ReplyFault::kDocumentType, false},
      {"<r></r", ReplyFault::kMalformed, false},
      {"<?pi <r/>", ReplyFault::kMalformed, false},
      {"<!-->", ReplyFault::kMalformed, false},
      {zeroInside, ReplyFault::kForbiddenCharacter, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckXmlReply(c.text), c.fault) << c.text;
    EXPECT_EQ(ParserAccepts(c.text), c.parser_reads) << c.text;
  }
}

TEST(XmlReplyCheck, NestingIsCountedExactly) {
  EXPECT_EQ(CheckXmlReply(Nested(256)), ReplyFault::kNone);
  EXPECT_EQ(CheckXmlReply(Nested(257)), ReplyFault::kTooDeep);
  // Markup that only looks like elements does not count, real elements do.
  const std::string hidden[] = {"<!--<a>-->", "<![CDATA[<a>]]>", "<?p <a>?>", "<b x='&lt;a>'/>"};
  for (const std::string& piece : hidden) {
    EXPECT_EQ(CheckXmlReply("<r>" + Repeated(piece, 1000) + "</r>"), ReplyFault::kNone) << piece;
  }
  const std::string attacks[] = {"<a>/>", "<a x=\"/>\">", "<a><!---->", "<a\t>"};
  for (const std::string& piece : attacks) {
    EXPECT_EQ(CheckXmlReply("<Error>" + Repeated(piece, 50000)), ReplyFault::kTooDeep) << piece;
  }
}

TEST(XmlReplyCheck, SizeAndNodeBounds) {
  EXPECT_EQ(CheckXmlReply(std::string(kMaxTreeReplyBytes + 1, ' ')), ReplyFault::kTooLarge);
  EXPECT_EQ(CheckXmlReply("<r>" + Repeated("<a/>", kMaxReplyNodes - 1) + "</r>"),
            ReplyFault::kNone);
  EXPECT_EQ(CheckXmlReply("<r>" + Repeated("<a/>", kMaxReplyNodes) + "</r>"),
            ReplyFault::kTooManyNodes);
  EXPECT_EQ(CheckXmlReply("<r>" + Repeated("<!---->", kMaxReplyNodes) + "</r>"),
            ReplyFault::kTooManyNodes);
  std::string attributes;
  for (size_t i = 0; i < kMaxReplyNodes; ++i) attributes += " a" + std::to_string(i) + "=''";
  EXPECT_EQ(CheckXmlReply("<r" + attributes + "/>"), ReplyFault::kTooManyNodes);
}

TEST(XmlReplyCheck, TreeReaderTellsTheFault) {
  XmlTree tree;
  ReplyFault fault = ReplyFault::kNone;
  EXPECT_FALSE(ParseXmlTree("<Error>" + Repeated("<a>/>", 50000), tree, &fault));
  EXPECT_EQ(fault, ReplyFault::kTooDeep);
  EXPECT_TRUE(tree.empty());
  EXPECT_FALSE(ParseXmlTree("<r>", tree, &fault));
  EXPECT_EQ(fault, ReplyFault::kMalformed);
  EXPECT_TRUE(ParseXmlTree("<r><c>1</c></r>", tree, &fault));
  EXPECT_EQ(fault, ReplyFault::kNone);
  EXPECT_EQ(XmlText(tree, "r.c"), "1");
}

TEST(JsonReplyCheck, NestingOutsideStrings) {
  EXPECT_EQ(CheckJsonReply("{\"Statement\":[{\"Effect\":\"Allow\"}]}"), ReplyFault::kNone);
  EXPECT_EQ(CheckJsonReply(Repeated("[", 256) + Repeated("]", 256)), ReplyFault::kNone);
  EXPECT_EQ(CheckJsonReply(Repeated("[", 257)), ReplyFault::kTooDeep);
  EXPECT_EQ(CheckJsonReply("[\"" + Repeated("[", 1000) + "\"]"), ReplyFault::kNone);
  EXPECT_EQ(CheckJsonReply("[\"\\\"" + Repeated("{", 1000) + "\"]"), ReplyFault::kNone);
  EXPECT_EQ(CheckJsonReply("[" + Repeated("0,", kMaxReplyNodes) + "0]"), ReplyFault::kTooManyNodes);
}

TEST(ReplyFaultText, SaysWhy) {
  EXPECT_EQ(ReplyFaultText(ReplyFault::kNone), "");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kMalformed), "");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kTooLarge), "it is larger than 16 MiB");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kTooDeep), "its elements nest deeper than 256 levels");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kTooManyNodes),
            "it holds more than 250000 elements and texts");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kDocumentType),
            "it declares a document type (<!DOCTYPE>), which no reply of the service does");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kUndefinedEntity, "&e\x1b;"),
            "it refers to the entity &e\\x1b;, which XML does not define");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kUndefinedEntity),
            "it refers to an entity that XML does not define");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kBadCharacterReference, "&#xD800;"),
            "it holds the character reference &#xD800;, which names no character XML allows");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kAfterDocumentElement, "element"),
            "it holds a second element after its document element");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kAfterDocumentElement, "text"),
            "it holds text after its document element");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kForbiddenCharacter, "U+0000"),
            "it holds the character U+0000, which XML does not allow");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kNotUtf8, "0xFF"),
            "it holds bytes that are not UTF-8 text (0xFF)");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kUndeclaredPrefix, "q:Contents"),
            "it names q:Contents with a namespace prefix that it does not declare");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kUndeclaredPrefix),
            "it uses a namespace prefix that it does not declare");
}

TEST(BucketConfigurationPrint, DeepRepliesArePrintedAsTheyCame) {
  std::string out;
  EXPECT_TRUE(PrettyPrintSubResource("{\"a\":[1]}", true, out));
  EXPECT_TRUE(PrettyPrintSubResource("<r><c>1</c></r>", false, out));
  EXPECT_FALSE(PrettyPrintSubResource(Repeated("[", 100000), true, out));
  EXPECT_FALSE(PrettyPrintSubResource("<r>" + Repeated("<a>/>", 100000), false, out));
}

}  // namespace

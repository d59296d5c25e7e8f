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

TEST(XmlReplyCheck, FollowsTheParsersGrammar) {
  const std::string zero("<r/>\0<<", 7);
  const std::string zeroInside("<r>\0</r>", 8);
  const std::string texts[] = {
      "",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>X</Code></Error>",
      "\xEF\xBB\xBF<r/>",
      "  <r>text &amp; &#233;</r>  ",
      "<r a='1' b = \"2\"/>",
      "<r x='<a><b>' y=\"/>\"></r>",
      "<r><!-- <a> --><![CDATA[<a><b>]]></r>",
      "<!DOCTYPE r [<!ENTITY e \"<a>\"> [x]]><r/>",
      "<?pi <a> ?><r/>",
      "<!unknown <a> ><r/>",
      "<?xml?><r/>",
      "<r></ r><s/>",
      "<r/><s/>",
      zero,
      // refused by the parser
      "text",
      "<r>",
      "<r x=1/>",
      "<r x='1/>",
      "<r/ >",
      "</r>",
      "<>",
      "<r><!-- unterminated </r>",
      "<r><![CDATA[ unterminated</r>",
      "<!DOCTYPE r [ <r/>",
      "<r></r",
      "<?pi <r/>",
      "<!-->",
      zeroInside,
  };
  for (const std::string& text : texts) {
    const ReplyFault fault = CheckXmlReply(text);
    EXPECT_EQ(fault == ReplyFault::kNone, ParserAccepts(text)) << text;
    EXPECT_TRUE(fault == ReplyFault::kNone || fault == ReplyFault::kMalformed) << text;
  }
}

TEST(XmlReplyCheck, NestingIsCountedExactly) {
  EXPECT_EQ(CheckXmlReply(Nested(256)), ReplyFault::kNone);
  EXPECT_EQ(CheckXmlReply(Nested(257)), ReplyFault::kTooDeep);
  // Markup that only looks like elements does not count, real elements do.
  const std::string hidden[] = {"<!--<a>-->", "<![CDATA[<a>]]>", "<?p <a>?>", "<b x='<a>'/>"};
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
  EXPECT_EQ(CheckXmlReply("<r" + Repeated(" a=''", kMaxReplyNodes) + "/>"),
            ReplyFault::kTooManyNodes);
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
}

TEST(BucketConfigurationPrint, DeepRepliesArePrintedAsTheyCame) {
  std::string out;
  EXPECT_TRUE(PrettyPrintSubResource("{\"a\":[1]}", true, out));
  EXPECT_TRUE(PrettyPrintSubResource("<r><c>1</c></r>", false, out));
  EXPECT_FALSE(PrettyPrintSubResource(Repeated("[", 100000), true, out));
  EXPECT_FALSE(PrettyPrintSubResource("<r>" + Repeated("<a>/>", 100000), false, out));
}

}  // namespace

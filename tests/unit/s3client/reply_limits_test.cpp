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

// " a0='' a1='' ...": `count` attributes.
std::string Attributes(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=''";
  return text;
}

// `count` namespace declarations.
std::string Declarations(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += " xmlns:p" + std::to_string(i) + "='urn:p'";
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
  // Attributes are nodes too: a start tag whose attributes would take the
  // count past the bound is refused before it is read.
  const std::string elements = Repeated("<a/>", kMaxReplyNodes - 12);
  EXPECT_EQ(CheckXmlReply("<r>" + elements + "<b" + Attributes(10) + "/></r>"), ReplyFault::kNone);
  EXPECT_EQ(CheckXmlReply("<r>" + elements + "<b" + Attributes(11) + "/></r>"),
            ReplyFault::kTooManyNodes);
}

// Attributes and namespace declarations are counted as they come, in one
// tag or over many, however long the tag: one past the bound is refused,
// and so is a tag that holds the bound many times over (before the parser
// reads it, so that it costs no more than a plain reply).
TEST(XmlReplyCheck, AttributeBoundCountsAttributesAndDeclarations) {
  const size_t bound = kMaxReplyAttributes;
  const std::string long_value = " v='" + std::string(200000, 'x') + "'";
  const struct {
    std::string text;
    ReplyFault fault;
  } cases[] = {
      {"<r" + Attributes(bound) + "/>", ReplyFault::kNone},
      {"<r" + Attributes(bound + 1) + "/>", ReplyFault::kTooManyAttributes},
      {"<r" + Declarations(bound) + "/>", ReplyFault::kNone},
      {"<r" + Declarations(bound + 1) + "/>", ReplyFault::kTooManyAttributes},
      {"<r" + Declarations(bound / 2) + Attributes(bound / 2) + "/>", ReplyFault::kNone},
      {"<r" + Declarations(bound / 2) + Attributes(bound / 2 + 1) + "/>",
       ReplyFault::kTooManyAttributes},
      {"<r" + Declarations(bound / 2) + "><a" + Attributes(bound / 2) + "/></r>",
       ReplyFault::kNone},
      {"<r" + Declarations(bound / 2) + "><a" + Attributes(bound / 2) + "/><b x=''/></r>",
       ReplyFault::kTooManyAttributes},
      {"<r>" + Repeated("<a x='1'/>", bound) + "</r>", ReplyFault::kNone},
      {"<r>" + Repeated("<a x='1'/>", bound + 1) + "</r>", ReplyFault::kTooManyAttributes},
      {"<r" + Declarations(50 * bound) + "/>", ReplyFault::kTooManyAttributes},
      {"<r" + Attributes(50 * bound) + "/>", ReplyFault::kTooManyAttributes},
      // Values holding "=", ">" and quotes of the other kind are no
      // attributes of their own.
      {"<r" + Repeated(" a='=>\"='", 1) + Attributes(bound - 1) + "/>", ReplyFault::kNone},
      {"<r" + long_value + Attributes(bound - 1) + "/>", ReplyFault::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckXmlReply(c.text), c.fault) << c.text.substr(0, 120);
  }
  EXPECT_EQ(ReplyFaultText(ReplyFault::kTooManyAttributes),
            "it holds more than 10000 attributes and namespace declarations");
}

// A namespace as long as the bound (as written) is declared and read like
// any other, and one past it is refused before the tag that declares it is
// read, in document order with the other faults: the parser joins it to
// every name in it and copies it for each attribute in it. Its bytes
// anywhere else (a text, a comment, a section, an instruction, another
// attribute) declare nothing.
TEST(XmlReplyCheck, NamespaceLengthIsBounded) {
  const std::string at_bound = "urn:" + std::string(kMaxReplyNamespaceBytes - 4, 'n');
  const std::string other = "urn:" + std::string(kMaxReplyNamespaceBytes - 4, 'o');
  const std::string past = at_bound + "n";
  std::string prefixed;
  for (int i = 0; i < 1000; ++i) prefixed += " p:a" + std::to_string(i) + "=''";
  const struct {
    std::string text;
    ReplyFault fault;
  } cases[] = {
      {"<r xmlns='" + at_bound + "'><a>1</a></r>", ReplyFault::kNone},
      {"<r xmlns = \"" + at_bound + "\" xmlns:p='" + at_bound + "'><p:a" + prefixed +
           ">1</p:a></r>",
       ReplyFault::kNone},
      {"<r a='" + past + "' xmlnsx='" + past + "'><!-- xmlns='" + past +
           "' --><![CDATA[<a xmlns='" + past + "'>]]><?p <a xmlns='" + past + "'>?>xmlns='" + past +
           "'</r>",
       ReplyFault::kNone},
      {"<r xmlns='" + past + "'><a>1</a></r>", ReplyFault::kLongNamespace},
      {"<r xmlns:p\n=\n\"" + past + "\"" + prefixed + "/>", ReplyFault::kLongNamespace},
      {"<r><a/><a b='>' xmlns:q='" + past + "'/></r>", ReplyFault::kLongNamespace},
      {"<r xmlns='" + Repeated("&#110;", 200) + "'/>", ReplyFault::kLongNamespace},
      {"<r><a></b><c xmlns='" + past + "'/></r>", ReplyFault::kMalformed},
      {"<r xmlns='" + at_bound + "'><a xmlns='" + other + "'>1</a></r>",
       ReplyFault::kForeignNamespace},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckXmlReply(c.text), c.fault) << c.text.substr(0, 120);
  }
  XmlTree tree;
  ASSERT_TRUE(ParseXmlTree(cases[0].text, tree));
  EXPECT_EQ(XmlText(tree, "r.a"), "1");
  EXPECT_EQ(ReplyFaultText(ReplyFault::kLongNamespace),
            "it declares a namespace longer than 1024 bytes");
}

// Only a declaration in a start tag is held to the bound, wherever else its
// bytes stand and however many of them come before it: a text, a comment, a
// section or another attribute's value that looks like one (its quote
// closing in the next tag, or never) hides no declaration after it and is
// no declaration itself; nor is a name that runs to the end of the text or
// a value with no quote.
TEST(XmlReplyCheck, NamespaceBoundSeesEveryDeclarationAndOnlyThose) {
  const std::string past = "urn:" + std::string(kMaxReplyNamespaceBytes - 3, 'n');
  const std::string declared = "<b xmlns:q='" + past + "'/>";
  const struct {
    std::string text;
    ReplyFault fault;
  } cases[] = {
      {"<r><a>xmlns='" + past + "'</a></r>", ReplyFault::kNone},
      {"<r><!-- xmlns:p='" + past + "' --><a/></r>", ReplyFault::kNone},
      {"<r><![CDATA[xmlns=\"" + past + "\"]]></r>", ReplyFault::kNone},
      {"<r a='xmlns=\"" + past + "\"'/>", ReplyFault::kNone},
      {"<r><a>xmlns='x'</a>" + declared + "</r>", ReplyFault::kLongNamespace},
      {"<r><!-- xmlns='' -->" + declared + "</r>", ReplyFault::kLongNamespace},
      {"<r><a>xmlns='</a><b xmlns:q=\"it's " + past + "\"/></r>", ReplyFault::kLongNamespace},
      {"<r a=\"xmlns:p='\" xmlns:q='" + past + "'/>", ReplyFault::kLongNamespace},
      {"<r><a>xmlns=\"</a>" + declared + "</r>", ReplyFault::kLongNamespace},
      {"<r><a>" + std::string(5000, 'x') + "</a>" + declared + "</r>", ReplyFault::kLongNamespace},
      {"<r a='xmlns:p'xmlns:q='" + past + "'/>", ReplyFault::kLongNamespace},
      {"<r>xmlns", ReplyFault::kMalformed},
      {"<r xmlns:", ReplyFault::kMalformed},
      {"<r xmlns = ", ReplyFault::kMalformed},
      {"<r xmlns='" + past, ReplyFault::kMalformed},
      {"<r xmlns=" + past + "/>", ReplyFault::kMalformed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckXmlReply(c.text), c.fault) << c.text.substr(0, 120);
  }
  // A declaration at every offset, after an "x" at any distance.
  for (size_t gap = 0; gap < 40; ++gap) {
    const std::string text = "<r a='x" + std::string(gap, 'a') + "' xmlns:q='" + past + "'/>";
    EXPECT_EQ(CheckXmlReply(text), ReplyFault::kLongNamespace) << gap;
  }
}

// Markup and texts read as written however they are given to the parser:
// whole, or (after markup crowded with "=", as a tag of many attributes is)
// in pieces shorter than a long key, attribute value, comment, CDATA
// section or run of references, tags and texts ending where a piece ends.
TEST(XmlReplyCheck, LongMarkupReadsWhole) {
  const std::string key(300000, 'k');
  const std::string refs = Repeated("&#65;&amp;", 40000);
  const std::string elements = Repeated("<a x='1'>t</a>", 9000);
  const std::string document = "<r a='" + key + "'><!--" + key + "--><k>" + key +
                               "</k><c><![CDATA[" + key + "]]></c><e>" + refs + "</e><?p " + key +
                               "?>" + elements + "<z/></r>";
  const std::string crowded = "<!--" + Repeated("=", kMaxReplyAttributes + 1) + "-->";
  for (const std::string& text : {document, crowded + document}) {
    XmlTree tree;
    ASSERT_TRUE(ParseXmlTreeWithAttributes(text, tree)) << text.substr(0, 80);
    EXPECT_EQ(XmlText(tree, "r.<xmlattr>.a"), key);
    EXPECT_EQ(XmlText(tree, "r.<xmlcomment>"), key);
    EXPECT_EQ(XmlText(tree, "r.k"), key);
    EXPECT_EQ(XmlText(tree, "r.c"), key);
    EXPECT_EQ(XmlText(tree, "r.e"), Repeated("A&", 40000));
    EXPECT_EQ(XmlChild(tree, "r")->count("a"), 9000u);
    EXPECT_NE(XmlChild(tree, "r.z"), nullptr);
  }
  XmlTree tree;
  // A text of more "<" than the tags of the most elements a reply may hold
  // is read whole when they are in comments, and refused with no tree when
  // they are elements.
  const std::string many = Repeated("<", 2 * kMaxReplyNodes + 1);
  ASSERT_TRUE(ParseXmlTree("<r><!--" + many + "--><k>1</k></r>", tree));
  EXPECT_EQ(XmlText(tree, "r.k"), "1");
  ReplyFault fault = ReplyFault::kNone;
  EXPECT_FALSE(
      ParseXmlTree("<r>" + Repeated("<a/>", 2 * kMaxReplyNodes + 1) + "</r>", tree, &fault));
  EXPECT_EQ(fault, ReplyFault::kTooManyNodes);
  EXPECT_TRUE(tree.empty());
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

#include <gtest/gtest.h>

#include <boost/property_tree/xml_parser.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "loopback_client.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/xml_tree.hpp"

// A reply is read only when it is one whole XML document whose fields each
// read one way. The tree parser underneath would read more: an unknown
// entity as literal text, a document type skipped, a second document element
// dropped, an unknown boolean as false.

namespace {

const std::string kS3 = "http://s3.amazonaws.com/doc/2006-03-01/";

const std::string kPage =
    "<ListBucketResult><Name>b</Name><IsTruncated>false</IsTruncated>"
    "<Contents><Key>d/a</Key><Size>1</Size></Contents></ListBucketResult>";

TEST(WholeDocument, CheckTellsWhatIsNotOneDocument) {
  const struct {
    std::string text;
    ReplyFault fault;
    std::string detail;
  } cases[] = {
      {"<r>&nope;</r>", ReplyFault::kUndefinedEntity, "&nope;"},
      {"<r a='&amp;&nope;'/>", ReplyFault::kUndefinedEntity, "&nope;"},
      {"<!DOCTYPE r [<!ENTITY big \"x\">]><r>&big;&big;</r>", ReplyFault::kDocumentType, ""},
      {"<!DOCTYPE r><r/>", ReplyFault::kDocumentType, ""},
      {"<r>&#0;</r>", ReplyFault::kBadCharacterReference, "&#0;"},
      {"<r>&#xD800;</r>", ReplyFault::kBadCharacterReference, "&#xD800;"},
      {"<r>&#x110000;</r>", ReplyFault::kBadCharacterReference, "&#x110000;"},
      {"<r a='&#65;&#xD800;'/>", ReplyFault::kBadCharacterReference, "&#xD800;"},
      {"<r/><s/>", ReplyFault::kAfterDocumentElement, "element"},
      {"<r/>text", ReplyFault::kAfterDocumentElement, "text"},
      {"<r><a>1</b></r>", ReplyFault::kMalformed, ""},
      {"<r a='1' a='2'/>", ReplyFault::kMalformed, ""},
      // Characters no document holds are named.
      {"<r>\xff</r>", ReplyFault::kNotUtf8, "0xFF"},
      {"<r>a\xC0\x80</r>", ReplyFault::kNotUtf8, "0xC0"},
      {"<r>a\xED\xA0\x80</r>", ReplyFault::kNotUtf8, "0xED"},
      {std::string("<r>a\0b</r>", 10), ReplyFault::kForbiddenCharacter, "U+0000"},
      {"<r>esc\x1b[2J</r>", ReplyFault::kForbiddenCharacter, "U+001B"},
      {std::string("<r/>\0", 5), ReplyFault::kForbiddenCharacter, "U+0000"},
      {"<r a='\xEF\xBF\xBE'/>", ReplyFault::kForbiddenCharacter, "U+FFFE"},
      {"<r\xEF\xBF\xBF/>", ReplyFault::kForbiddenCharacter, "U+FFFF"},
      // A name whose namespace prefix nothing declares.
      {"<r><q:Contents/></r>", ReplyFault::kUndeclaredPrefix, "q:Contents"},
      {"<q:r xmlns:p='urn:p'/>", ReplyFault::kUndeclaredPrefix, "q:r"},
      {"<r><a xmlns:q='urn:q'/><q:b/></r>", ReplyFault::kUndeclaredPrefix, "q:b"},
      {"<r q:a='1'/>", ReplyFault::kUndeclaredPrefix, ""},
      {"<r xmlns:q=''/>", ReplyFault::kMalformed, ""},
      {"<r xmlns='http://www.w3.org/2000/xmlns/'/>", ReplyFault::kMalformed, ""},
      // An element of another namespace than the document's: one inside it,
      // one under a prefix bound to S3's namespace elsewhere, a document
      // element under a prefix of another namespace.
      {"<r xmlns='" + kS3 + "' xmlns:x='urn:x'><a><x:b/></a></r>", ReplyFault::kForeignNamespace,
       "x:b in the namespace 'urn:x'"},
      {"<s3:r xmlns:s3='" + kS3 + "'><s3:a xmlns:s3='urn:x'/></s3:r>",
       ReplyFault::kForeignNamespace, "s3:a in the namespace 'urn:x'"},
      {"<x:r xmlns:x='urn:other'/>", ReplyFault::kForeignNamespace,
       "x:r in the namespace 'urn:other'"},
      {"<xml:r/>", ReplyFault::kForeignNamespace,
       "xml:r in the namespace 'http://www.w3.org/XML/1998/namespace'"},
      {"<r><a xmlns='x&#x9b;[2J" + std::string(200, 'u') + "'/></r>", ReplyFault::kForeignNamespace,
       "a in the namespace 'x\\u009b[2J" + std::string(94, 'u') + "...'"},
      // Another encoding than UTF-8, by its byte-order mark, the NUL bytes
      // beside its first "<" or its declaration.
      {"\xFF\xFE<\0r\0/\0>\0", ReplyFault::kOtherEncoding, "UTF-16"},
      {"\xFE\xFF\0<\0r\0/\0>", ReplyFault::kOtherEncoding, "UTF-16"},
      {std::string("<\0r\0/\0>\0", 8), ReplyFault::kOtherEncoding, "UTF-16"},
      {std::string("\0<\0r\0/\0>", 8), ReplyFault::kOtherEncoding, "UTF-16"},
      {std::string("\n\0<\0r\0/\0>\0", 10), ReplyFault::kOtherEncoding, "UTF-16"},
      {std::string("\xFF\xFE\0\0<\0\0\0", 8), ReplyFault::kOtherEncoding, "UTF-32"},
      {std::string("\0\0\xFE\xFF\0\0\0<", 8), ReplyFault::kOtherEncoding, "UTF-32"},
      {std::string("<\0\0\0r\0\0\0", 8), ReplyFault::kOtherEncoding, "UTF-32"},
      {"<?xml version='1.0' encoding='UTF-16'?><r/>", ReplyFault::kOtherEncoding, "UTF-16"},
      {"<?xml version='1.0' encoding='iso-8859-1'?><r>\xe9</r>", ReplyFault::kOtherEncoding,
       "iso-8859-1"},
      {"", ReplyFault::kMalformed, ""},
      // Whole documents.
      {"<r>&amp;&lt;&gt;&quot;&apos;&#233;&#x1F600;&#9;</r>", ReplyFault::kNone, ""},
      // Control characters as references, as RGW writes them in keys, and
      // U+FFFE and U+FFFF as services write them in keys.
      {"<r a='&#1;'>esc&#x1b;[2J&#x0d;&#x001F;&#31;</r>", ReplyFault::kNone, ""},
      {"<r a='&#xFFFE;'>\xEF\xBF\xBE&#xFFFF;\xEF\xBF\xBF\xEF\xB7\x90\xF0\x9F\xBF\xBE</r>",
       ReplyFault::kNone, ""},
      // Namespaces declared, the default one and prefixes; attributes of
      // any namespace; S3's namespace as Google Cloud Storage writes it;
      // prefixes declared and not used.
      {"<r xmlns='" + kS3 + "'><a/></r>", ReplyFault::kNone, ""},
      {"<s3:r xmlns:s3='" + kS3 + "' xmlns:xsi='urn:x'><s3:a xsi:type='t' xml:lang='en'/></s3:r>",
       ReplyFault::kNone, ""},
      {"<r xmlns='" + kS3 + "'><a xmlns=''><b/></a></r>", ReplyFault::kNone, ""},
      {"<r xmlns='http://doc.s3.amazonaws.com/2006-03-01'/>", ReplyFault::kNone, ""},
      {"<r xmlns='http://s3.amazonaws.com/doc/2006-03-01'/>", ReplyFault::kNone, ""},
      {"<r xmlns:x='urn:x' xmlns:y='urn:y'><a xmlns:z='urn:z'/></r>", ReplyFault::kNone, ""},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- c --><r/>\r\n",
       ReplyFault::kNone, ""},
      {"<?xml version='1.0' encoding='us-ascii'?><r/>", ReplyFault::kNone, ""},
      {"<?xml version='1.0' encoding='utf8'?><r/>", ReplyFault::kNone, ""},
      {"<r/><!-- after --><?pi after?>  \n", ReplyFault::kNone, ""},
      {"<r><![CDATA[&nope; <!DOCTYPE x> <a>]]><!-- &nope; --></r>", ReplyFault::kNone, ""},
  };
  for (const auto& c : cases) {
    std::string detail = "stale";
    EXPECT_EQ(CheckXmlReply(c.text, &detail), c.fault) << c.text;
    EXPECT_EQ(detail, c.detail) << c.text;
    XmlTree tree;
    EXPECT_EQ(ParseXmlTree(c.text, tree), c.fault == ReplyFault::kNone) << c.text;
  }
  // A key's control characters, written as references, read as such.
  XmlTree tree;
  ASSERT_TRUE(ParseXmlTree("<r><k>esc&#x1b;[2J&#x0d;x</k></r>", tree));
  EXPECT_EQ(XmlText(tree, "r.k"), "esc\x1b[2J\rx");
  // A declaration of UTF-8 does not change how the bytes are read.
  EXPECT_EQ(CheckXmlReply("<?xml version='1.0' encoding='UTF-8'?><r>\xe9</r>"),
            ReplyFault::kNotUtf8);
}

// An element's text is what the service wrote: line ends as they came (RGW
// writes a key's CR as it is), references decoded, U+FFFE and U+FFFF as
// they are, a CDATA section as it is. Comments and attributes sit where the
// readers and the pretty printer look for them, as the tree parser put
// them; the readers' tree leaves the attributes out.
TEST(WholeDocument, TreeHoldsTheTextAsWritten) {
  const std::string written =
      "<?xml version='1.0'?><!-- c1 --><r a='1' b='x&amp;y'>\n <k>a\r\nb\rc&#x0d;&#xFFFE;"
      "\xEF\xBF\xBF&lt;</k>\n <k2><![CDATA[&#65;\r\n]]>&#65;</k2><!--in\r\n--></r>";
  XmlTree read;
  ASSERT_TRUE(ParseXmlTree(written, read));
  EXPECT_EQ(XmlChild(read, "r.<xmlattr>"), nullptr);
  XmlTree tree;
  ASSERT_TRUE(ParseXmlTreeWithAttributes(written, tree));
  XmlTree without_attributes = tree;
  without_attributes.get_child("r").erase("<xmlattr>");
  EXPECT_EQ(read, without_attributes);
  EXPECT_EQ(XmlText(tree, "r.k"), "a\r\nb\rc\r\xEF\xBF\xBE\xEF\xBF\xBF<");
  EXPECT_EQ(XmlText(tree, "r.k2"), "&#65;\r\nA");
  EXPECT_EQ(XmlText(tree, "r.<xmlattr>.b"), "x&y");
  EXPECT_EQ(XmlText(tree, "r"), "\n \n ");
  std::vector<std::string> names;
  for (const auto& [name, child] : tree) names.push_back(name);
  for (const auto& [name, child] : *XmlChild(tree, "r")) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"<xmlcomment>", "r", "<xmlattr>", "k", "k2",
                                             "<xmlcomment>"}));
  EXPECT_EQ(tree.front().second.data(), " c1 ");
  EXPECT_EQ(XmlChild(tree, "r")->back().second.data(), "in\r\n");
  // Where the text holds nothing the two read apart, the tree is the one the
  // lenient tree parser builds.
  const std::string page =
      "<?xml version=\"1.0\"?>\n<!-- served --><ListBucketResult xmlns=\"" + kS3 +
      "\">\n"
      "  <Name>b</Name><Contents><Key>d/a&amp;b&#233;</Key><Size>1</Size><Owner><ID>o</ID>"
      "</Owner></Contents>\n  <CommonPrefixes><Prefix>d/x/</Prefix></CommonPrefixes>"
      "</ListBucketResult>\n<!-- after -->";
  ASSERT_TRUE(ParseXmlTreeWithAttributes(page, tree));
  XmlTree lenient;
  std::istringstream stream(page);
  boost::property_tree::read_xml(stream, lenient);
  EXPECT_EQ(tree, lenient);
}

// A reply written in one default namespace, whatever it is, is read by local
// name, as the SDKs read it: S3's, s3rver's, any other, or none. An element
// of another namespace inside it (under a prefix bound to one, or where the
// default namespace changes to one) is none of the reply's, and the reply is
// refused; so is a document element under a prefix of another namespace.
TEST(WholeDocument, OneDefaultNamespaceReadByLocalName) {
  const std::string s3rver = "http://doc.s3.amazonaws.com/2006-03-01/";
  const struct {
    std::string text;
    std::string refused;  // the element named, "" when the reply reads
  } cases[] = {
      {"<r xmlns='" + kS3 + "'><a>1</a></r>", ""},
      {"<r xmlns='" + s3rver + "'><a>1</a></r>", ""},
      {"<r xmlns='urn:other'><a>1</a></r>", ""},
      {"<r><a>1</a></r>", ""},
      // The document's namespace under a prefix too; no namespace inside.
      {"<r xmlns='urn:other' xmlns:p='urn:other'><p:a>1</p:a></r>", ""},
      {"<r xmlns='urn:other'><a xmlns=''>1</a></r>", ""},
      // A prefix of another namespace inside.
      {"<r xmlns='" + kS3 + "' xmlns:x='urn:x'><x:a>1</x:a></r>", "x:a in the namespace 'urn:x'"},
      {"<r xmlns='" + s3rver + "' xmlns:x='urn:x'><x:a>1</x:a></r>",
       "x:a in the namespace 'urn:x'"},
      // The default namespace changing inside.
      {"<r xmlns='" + kS3 + "'><a xmlns='urn:x'>1</a></r>", "a in the namespace 'urn:x'"},
      {"<r xmlns='urn:other'><a xmlns='urn:x'>1</a></r>", "a in the namespace 'urn:x'"},
      {"<r><a xmlns='" + s3rver + "'>1</a></r>", "a in the namespace '" + s3rver + "'"},
      // A document element under a prefix of another namespace.
      {"<x:r xmlns:x='" + s3rver + "'><x:a>1</x:a></x:r>", "x:r in the namespace '" + s3rver + "'"},
  };
  for (const auto& c : cases) {
    std::string detail;
    const ReplyFault fault = CheckXmlReply(c.text, &detail);
    XmlTree tree;
    const bool read = ParseXmlTree(c.text, tree);
    if (c.refused.empty()) {
      EXPECT_EQ(fault, ReplyFault::kNone) << c.text << ": " << detail;
      EXPECT_TRUE(read) << c.text;
      EXPECT_EQ(XmlText(tree, "r.a"), "1") << c.text;
    } else {
      EXPECT_EQ(fault, ReplyFault::kForeignNamespace) << c.text;
      EXPECT_EQ(detail, c.refused) << c.text;
      EXPECT_FALSE(read) << c.text;
    }
  }
}

// Elements are known by namespace and local name: under a prefix bound to
// S3's namespace, in it as the default namespace or in none, a document
// reads into one tree. Attributes, where they are kept, keep their names as
// written, the namespaces declared among them.
TEST(WholeDocument, PrefixedNamesReadAsTheirLocalNames) {
  const std::string xsi = "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'";
  const std::string forms[] = {
      "<AccessControlPolicy><AccessControlList><Grant><Grantee " + xsi +
          " xsi:type='Group'><URI>u</URI></Grantee></Grant></AccessControlList>"
          "</AccessControlPolicy>",
      "<AccessControlPolicy xmlns='" + kS3 + "'><AccessControlList><Grant><Grantee " + xsi +
          " xsi:type='Group'><URI>u</URI></Grantee></Grant></AccessControlList>"
          "</AccessControlPolicy>",
      "<s3:AccessControlPolicy xmlns:s3='" + kS3 +
          "'><s3:AccessControlList><s3:Grant><s3:Grantee " + xsi +
          " xsi:type='Group'><s3:URI>u</s3:URI></s3:Grantee></s3:Grant></s3:AccessControlList>"
          "</s3:AccessControlPolicy>",
      "<AccessControlPolicy xmlns='" + kS3 + "' xmlns:a='" + kS3 +
          "'><a:AccessControlList><Grant xmlns:b='" + kS3 + "'><b:Grantee " + xsi +
          " xsi:type='Group'><URI>u</URI></b:Grantee></Grant></a:AccessControlList>"
          "</AccessControlPolicy>",
  };
  std::vector<std::string> declared;
  for (const std::string& form : forms) {
    XmlTree tree;
    ASSERT_TRUE(ParseXmlTreeWithAttributes(form, tree)) << form;
    EXPECT_EQ(XmlText(tree, "AccessControlPolicy.AccessControlList.Grant.Grantee.URI"), "u")
        << form;
    EXPECT_EQ(
        XmlText(tree, "AccessControlPolicy.AccessControlList.Grant.Grantee.<xmlattr>.xsi:type"),
        "Group")
        << form;
    std::string names;
    if (const XmlTree* attributes = XmlChild(tree, "AccessControlPolicy.<xmlattr>")) {
      for (const auto& [name, value] : *attributes) names += name + "=" + value.data() + " ";
    }
    declared.push_back(names);
  }
  EXPECT_EQ(declared, (std::vector<std::string>{"", "xmlns=" + kS3 + " ", "xmlns:s3=" + kS3 + " ",
                                                "xmlns=" + kS3 + " xmlns:a=" + kS3 + " "}));
}

using WholeDocumentReplies = LoopbackClient;

// A listing page that is not one whole document, or whose fields do not
// read one way, fails the listing with what came back and lists nothing.
TEST_F(WholeDocumentReplies, ListingPageRefusedWithWhatCameBack) {
  const std::string lead = "file_err:1465 - The reply could not be read: ";
  const struct {
    std::string page;
    std::string text;
  } cases[] = {
      {"<ListBucketResult><Contents><Key>&nope;</Key></Contents></ListBucketResult>",
       "it refers to the entity &nope;, which XML does not define."},
      {"<!DOCTYPE ListBucketResult [<!ENTITY big \"d/x\">]>"
       "<ListBucketResult><Contents><Key>&big;&big;</Key></Contents></ListBucketResult>",
       "it declares a document type (<!DOCTYPE>), which no reply of the service does."},
      {"<ListBucketResult><Contents><Key>d/null&#0;tail</Key></Contents></ListBucketResult>",
       "it holds the character reference &#0;, which names no character XML allows."},
      {kPage + "<ListBucketResult><Contents><Key>d/other</Key></Contents></ListBucketResult>",
       "it holds a second element after its document element."},
      {kPage + "d/other", "it holds text after its document element."},
      {"<ListBucketResult><IsTruncated>maybe</IsTruncated></ListBucketResult>",
       "its IsTruncated is 'maybe', which is neither true nor false."},
      {"<ListBucketResult><IsTruncated/></ListBucketResult>",
       "its IsTruncated is empty, which is neither true nor false."},
      {"<ListBucketResult><IsTruncated>True</IsTruncated></ListBucketResult>",
       "its IsTruncated is 'True', which is neither true nor false."},
      {"<ListBucketResult><IsTruncated>false</IsTruncated><IsTruncated>true</IsTruncated>"
       "</ListBucketResult>",
       "it holds more than one IsTruncated in its ListBucketResult element."},
      {"<ListBucketResult><Contents><Key>d/a</Key><Key>d/b</Key></Contents></ListBucketResult>",
       "it holds more than one Key in one Contents element."},
      {"<ListBucketResult><NextMarker>a</NextMarker><NextMarker>b</NextMarker>"
       "</ListBucketResult>",
       "it holds more than one NextMarker in its ListBucketResult element."},
      {"<ListBucketResult><Contents><Key>d/a</Key><Size>0x10</Size></Contents></ListBucketResult>",
       "its Size is '0x10', which is not a decimal number."},
      {"<ListBucketResult><Contents><Key>d/a</Key><Size>1e3</Size></Contents></ListBucketResult>",
       "its Size is '1e3', which is not a decimal number."},
      {"<ListBucketResult><Contents><Key>d/a</Key><Size/></Contents></ListBucketResult>",
       "its Size is empty, which is not a decimal number."},
      {"<ListBucketResult><MaxKeys>1000 keys</MaxKeys></ListBucketResult>",
       "its MaxKeys is '1000 keys', which is not a decimal number."},
      {"<ListBucketResult><q:Contents><Key>d/a</Key></q:Contents></ListBucketResult>",
       "it names q:Contents with a namespace prefix that it does not declare."},
      {"<ListBucketResult><Contents><Key>d/\x01</Key></Contents></ListBucketResult>",
       "it holds the character U+0001, which XML does not allow."},
      {"<ListBucketResult><Contents><Key>d/\xC3</Key></Contents></ListBucketResult>",
       "it holds bytes that are not UTF-8 text (0xC3)."},
  };
  client.SetRetry(0, 0, nullptr);
  for (const auto& c : cases) {
    loopback::Server server({loopback::Fixed("200 OK", c.page)});
    Use(server);
    AWS_S3_Bucket bucket("b");
    AWS_RESULT_DATA result;
    client.ListObjects(bucket, result, "", "", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                       "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(result.RequestFailure()) << c.page;
    EXPECT_EQ(result.GetErrorText(), lead + c.text) << c.page;
    EXPECT_TRUE(bucket.entries.empty()) << c.page;
    EXPECT_EQ(server.Requests().size(), 1u) << c.page;
  }
}

// The same rules on the other documents read whole: a versions page's
// IsLatest, an uploads page's truncation flag.
TEST_F(WholeDocumentReplies, OtherDocumentsReadOneWayToo) {
  client.SetRetry(0, 0, nullptr);
  {
    loopback::Server server({loopback::Fixed(
        "200 OK",
        "<ListVersionsResult><Version><Key>k</Key><VersionId>1</VersionId><IsLatest>yes"
        "</IsLatest></Version></ListVersionsResult>")});
    Use(server);
    AWS_S3_Bucket bucket("b");
    AWS_RESULT_DATA result;
    client.ListObjects(bucket, result, "", "", "", LIST_VERSIONS, nullptr, nullptr, nullptr,
                       nullptr, nullptr, "", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
    EXPECT_EQ(result.GetErrorText(),
              "file_err:1465 - The reply could not be read: its IsLatest is 'yes', which is "
              "neither true nor false.");
    EXPECT_TRUE(bucket.entries.empty());
  }
  {
    loopback::Server server({loopback::Fixed(
        "200 OK",
        "<ListMultipartUploadsResult><IsTruncated>2</IsTruncated><Upload><Key>k</Key>"
        "<UploadId>u</UploadId></Upload></ListMultipartUploadsResult>")});
    Use(server);
    AWS_S3_Uploads uploads;
    AWS_RESULT_DATA result;
    client.ListMultipartUploads("b", "", "", 0, "", uploads, result);
    EXPECT_EQ(result.GetErrorText(),
              "file_err:1465 - The reply could not be read: its IsTruncated is '2', which is "
              "neither true nor false.");
    EXPECT_TRUE(uploads.empty());
  }
}

// Booleans and numbers as XML Schema writes them read as what they are: a
// truncation flag "1" or " true " asks for the next page, a version
// "1" is the latest, a size with blanks around is the size.
TEST_F(WholeDocumentReplies, SchemaBooleansAndNumbersRead) {
  client.SetRetry(0, 0, nullptr);
  loopback::Server server(
      {loopback::Fixed("200 OK",
                       "<ListVersionsResult><IsTruncated> true </IsTruncated>"
                       "<NextKeyMarker>k</NextKeyMarker><Version><Key>k</Key>"
                       "<VersionId>2</VersionId><IsLatest>1</IsLatest><Size> 7\n</Size>"
                       "</Version></ListVersionsResult>"),
       loopback::Fixed("200 OK",
                       "<ListVersionsResult><IsTruncated>0</IsTruncated><Version><Key>k"
                       "</Key><VersionId>1</VersionId><IsLatest>\tfalse</IsLatest>"
                       "<Size>+3</Size></Version></ListVersionsResult>")});
  Use(server);
  AWS_S3_Bucket bucket("b");
  AWS_RESULT_DATA result;
  client.ListObjects(bucket, result, "", "", "", LIST_VERSIONS, nullptr, nullptr, nullptr, nullptr,
                     nullptr, "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
  ASSERT_EQ(bucket.entries.size(), 2u);
  EXPECT_TRUE(bucket.entries.front().IsLatestVersion());
  EXPECT_EQ(bucket.entries.front().Size, 7u);
  EXPECT_FALSE(bucket.entries.back().IsLatestVersion());
  EXPECT_EQ(bucket.entries.back().Size, 3u);
  EXPECT_EQ(server.Requests().size(), 2u);
}

// What is whole still reads: XML's own entities, character references,
// comments and instructions after the document element, a repeated element
// that is a list.
TEST_F(WholeDocumentReplies, WholeListingPageStillReads) {
  const std::string page =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListBucketResult><Name>b</Name>"
      "<IsTruncated>false</IsTruncated>"
      "<Contents><Key>d/a&amp;b&#233;</Key><Size>1</Size></Contents>"
      "<Contents><Key>d/&lt;c&gt;</Key><Size>2</Size></Contents>"
      "</ListBucketResult>\n<!-- served -->\n<?trace id?>\n";
  loopback::Server server({loopback::Fixed("200 OK", page)});
  Use(server);
  client.SetRetry(0, 0, nullptr);
  AWS_S3_Bucket bucket("b");
  AWS_RESULT_DATA result;
  client.ListObjects(bucket, result, "", "", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, "",
                     0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
  std::vector<std::string> keys;
  for (const AWS_S3_Object& entry : bucket.entries) keys.push_back(entry.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"d/a&b\xC3\xA9", "d/<c>"}));
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "loopback_client.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/xml_tree.hpp"

// A reply is read only when it is one whole XML document whose fields each
// read one way. The tree parser underneath would read more: an unknown
// entity as literal text, a document type skipped, a second document element
// dropped, an unknown boolean as false.

namespace {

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
      {"<r a='&#65;&#xFFFE;'/>", ReplyFault::kBadCharacterReference, "&#xFFFE;"},
      {"<r/><s/>", ReplyFault::kAfterDocumentElement, "element"},
      {"<r/>text", ReplyFault::kAfterDocumentElement, "text"},
      {"<r><a>1</b></r>", ReplyFault::kMalformed, ""},
      {"<r a='1' a='2'/>", ReplyFault::kMalformed, ""},
      {"<r>\xff</r>", ReplyFault::kMalformed, ""},
      {std::string("<r>a\0b</r>", 10), ReplyFault::kMalformed, ""},
      {std::string("<r/>\0", 5), ReplyFault::kMalformed, ""},
      {"", ReplyFault::kMalformed, ""},
      // Whole documents.
      {"<r>&amp;&lt;&gt;&quot;&apos;&#233;&#x1F600;&#9;</r>", ReplyFault::kNone, ""},
      // Control characters as references, as RGW writes them in keys.
      {"<r a='&#1;'>esc&#x1b;[2J&#x0d;&#x001F;&#31;</r>", ReplyFault::kNone, ""},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- c --><r/>\r\n",
       ReplyFault::kNone, ""},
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
  // The text's own declaration does not change how its bytes are read.
  EXPECT_EQ(CheckXmlReply("<?xml version='1.0' encoding='ISO-8859-1'?><r>\xe9</r>"),
            ReplyFault::kMalformed);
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
        "<ListMultipartUploadsResult><IsTruncated>1</IsTruncated><Upload><Key>k</Key>"
        "<UploadId>u</UploadId></Upload></ListMultipartUploadsResult>")});
    Use(server);
    AWS_S3_Uploads uploads;
    AWS_RESULT_DATA result;
    client.ListMultipartUploads("b", "", "", 0, "", uploads, result);
    EXPECT_EQ(result.GetErrorText(),
              "file_err:1465 - The reply could not be read: its IsTruncated is '1', which is "
              "neither true nor false.");
    EXPECT_TRUE(uploads.empty());
  }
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

/*
 * Tests the lower-level XML helpers: entity decoding, S3 error replies, path lookup with
 * GetXMLValueByPath, the InitiateMultipartUpload id and paging markers. The cases show that
 * readers give empty or false results for any reply that is not a complete, well-formed document,
 * including one with a DOCTYPE-declared or undefined entity. They also show that a path's names
 * match elements in a default namespace of any URI, or under a prefix bound to the S3 namespace.
 * AWS::ParseErrorXML and AWSReplyReaders::ParseErrorXML are both called on one result record.
 */
#include "s3client/xml_replies.hpp"

#include "s3client/aws_client.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Numeric references are written out as UTF-8: &#233; becomes two bytes and &#x1F600; four.
// References to zero, surrogate values or non-hex digits, named entities beyond XML's five, and an
// unterminated "&amp" are kept as written.
TEST(XmlEntities, DecodedExactlyOnce) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"plain; text", "plain; text"},
      {"a&amp;b", "a&b"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      // Decoding is one pass: an escaped reference stays a reference.
      {"&amp;lt;", "&lt;"},
      {"&amp;#34;", "&#34;"},
      {"&#34;&#38;&#39;", "\"&'"},
      {"caf&#233; &#xE9; &#x1F600;", "caf\xC3\xA9 \xC3\xA9 \xF0\x9F\x98\x80"},
      // Unknown or malformed references stay as written.
      {"&nbsp; &#xZZ; &#0; &#xD800; & ;", "&nbsp; &#xZZ; &#0; &#xD800; & ;"},
      {"tail &amp", "tail &amp"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeXMLEntities(c.text), c.expected) << c.text;
}

// An error with an empty Message and no Resource element.
const char kRgwError[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>SignatureDoesNotMatch</Code>"
    "<Message></Message><RequestId>tx00000aa6cbc3ee7c56336-006b1ff028-100e-default</RequestId>"
    "<HostId>100e-default-default</HostId></Error>";

const char kAwsRegionError[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>AuthorizationHeaderMalformed</Code>"
    "<Message>the region &apos;us-east-1&apos; is wrong; expecting &apos;eu-west-1&apos;</Message>"
    "<Region>eu-west-1</Region><Resource>/b/k&amp;1</Resource>"
    "<RequestId>ABC</RequestId></Error>";

TEST(XmlReplies, ErrorReply) {
  AWS_RESULT_DATA result;
  // The reply has no Resource, so this preset value must survive, while the empty Message still
  // sets its field to "".
  result.s3_error_resource = "kept";
  AWS::ParseErrorXML(result, kRgwError);
  EXPECT_EQ(result.s3_error_code, "SignatureDoesNotMatch");
  EXPECT_EQ(result.s3_error_message, "");
  EXPECT_EQ(result.s3_error_resource, "kept");

  // The second reader overwrites all three fields from a reply whose message uses &apos; and whose
  // resource uses &amp;.
  AWSReplyReaders::ParseErrorXML(result, kAwsRegionError);
  EXPECT_EQ(result.s3_error_code, "AuthorizationHeaderMalformed");
  EXPECT_EQ(result.s3_error_message, "the region 'us-east-1' is wrong; expecting 'eu-west-1'");
  EXPECT_EQ(result.s3_error_resource, "/b/k&1");
  EXPECT_EQ(GetXMLValueByPath(kAwsRegionError, "Error.Region"), "eu-west-1");
  // A path naming an absent element gives "", the same as a failed read.
  EXPECT_EQ(GetXMLValueByPath(kAwsRegionError, "Error.ServerTime"), "");
  // The region a recovery follows, under a prefix bound to S3's namespace,
  // or in another namespace as the default one; none from an Error under a
  // prefix of another namespace.
  const std::string prefixed =
      "<s3:Error xmlns:s3=\"http://s3.amazonaws.com/doc/2006-03-01/\"><s3:Code>"
      "AuthorizationHeaderMalformed</s3:Code><s3:Region>eu-west-1</s3:Region></s3:Error>";
  EXPECT_EQ(GetXMLValueByPath(prefixed, "Error.Region"), "eu-west-1");
  EXPECT_EQ(GetXMLValueByPath("<Error xmlns=\"urn:other\"><Region>eu-west-1</Region></Error>",
                              "Error.Region"),
            "eu-west-1");
  // A prefix bound to a namespace other than S3's does not match, even though the local names
  // agree.
  EXPECT_EQ(
      GetXMLValueByPath("<x:Error xmlns:x=\"urn:other\"><x:Region>eu-west-1</x:Region></x:Error>",
                        "Error.Region"),
      "");
}

// Each reply is broken in a different way: empty, not XML, an HTML page, cut short, a second Code
// left open, or an embedded NUL. The length 30 keeps the NUL and all the text after it.
TEST(XmlReplies, BrokenRepliesGiveNothing) {
  const std::string full = kAwsRegionError;
  const std::string replies[] = {
      "",
      "not xml at all",
      "<html><body>502 Bad Gateway</body></html>",
      full.substr(0, full.size() / 2),  // truncated
      full.substr(0, full.size() - 1),
      "<Error><Code>A</Code><Code>",
      std::string("<Error>\0<Code>A</Code></Error>", 30),
  };
  for (const auto& reply : replies) {
    AWS_RESULT_DATA result;
    AWSReplyReaders::ParseErrorXML(result, reply);
    EXPECT_EQ(result.s3_error_code, "") << reply;
    EXPECT_EQ(GetXMLValueByPath(reply, "Error.Region"), "") << reply;
    EXPECT_EQ(AWSReplyReaders::ParseInitiateMultipartUploadXML(reply), "") << reply;
    EXPECT_FALSE(AWSReplyReaders::ParseIsTruncatedXML(reply)) << reply;
  }
  // Entities a reply declares for itself are never expanded: such a reply,
  // or one naming an entity XML does not define, is not read at all.
  for (const std::string reply :
       {"<!DOCTYPE e [<!ENTITY x \"boom\">]><Error><Code>&x;</Code></Error>",
        "<Error><Code>&x;</Code></Error>"}) {
    AWS_RESULT_DATA result;
    AWSReplyReaders::ParseErrorXML(result, reply);
    EXPECT_EQ(result.s3_error_code, "") << reply;
  }
}

// The UploadId is read only under an InitiateMultipartUploadResult root; the same element under
// another root gives "".
TEST(XmlReplies, InitiateMultipartUpload) {
  const char reply[] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><InitiateMultipartUploadResult "
      "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Bucket>b</Bucket><Key>k</Key>"
      "<UploadId>2~abc-DEF_ghi</UploadId></InitiateMultipartUploadResult>";
  EXPECT_EQ(AWSReplyReaders::ParseInitiateMultipartUploadXML(reply), "2~abc-DEF_ghi");
  EXPECT_EQ(
      AWSReplyReaders::ParseInitiateMultipartUploadXML("<Other><UploadId>x</UploadId></Other>"),
      "");
}

// A comment before the root is skipped. The boolean selects the marker: true reads NextKeyMarker
// and false reads NextMarker, so the second call on this page finds none.
TEST(XmlReplies, PageMarkers) {
  const char page[] =
      "<?xml version=\"1.0\"?><!-- page --><ListVersionsResult><Name>b</Name>"
      "<IsTruncated>true</IsTruncated><NextKeyMarker>a&amp;b</NextKeyMarker>"
      "<NextVersionIdMarker>v1</NextVersionIdMarker></ListVersionsResult>";
  EXPECT_TRUE(AWSReplyReaders::ParseIsTruncatedXML(page));
  EXPECT_EQ(AWSReplyReaders::ParseNextMarkerXML(page, true), "a&b");
  EXPECT_EQ(AWSReplyReaders::ParseNextMarkerXML(page, false), "");
  EXPECT_EQ(AWSReplyReaders::ParseNextVersionIdMarkerXML(page), "v1");
  // Only the exact lowercase "true" counts; "True" reads as not truncated.
  EXPECT_FALSE(AWSReplyReaders::ParseIsTruncatedXML(
      "<ListBucketResult><IsTruncated>True</IsTruncated></ListBucketResult>"));
  EXPECT_EQ(AWSReplyReaders::ParseNextMarkerXML(
                "<ListBucketResult><NextMarker>k 1</NextMarker></ListBucketResult>", false),
            "k 1");
}

}  // namespace

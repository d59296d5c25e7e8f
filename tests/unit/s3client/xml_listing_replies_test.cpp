/*
 * Tests the readers that turn S3 XML listing replies (bucket lists, object and version pages,
 * common prefixes, multipart parts and uploads, ACLs and copy results) into client records. Each
 * test feeds a fixed reply, built from the shared namespace and owner fragments, to one
 * AWS::Parse...XML function and checks the records it appends or fills. The version tests show
 * that ParseListBucketXML numbers successive versions of one key, and that its last argument
 * decides whether that numbering carries on from the entries already in the list. The last test
 * cuts every fixture at several points and adds hostile inputs. It requires that no reader adds a
 * record or overwrites a field it was given.
 */
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <iterator>
#include <string>

#include "s3client/aws_client.hpp"
#include "s3client/xml_replies.hpp"

namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// Spliced after each root element name, so that the readers see a default-namespaced document as
// real replies are, not just bare element names.
const std::string kNs = " xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"";
// One Owner block is shared by the bucket, version and ACL fixtures; the version test checks that
// its ID and DisplayName are copied into the object record.
const std::string kOwner =
    "<Owner><ID>corvantis-owner</ID><DisplayName>Corvantis Test Owner</DisplayName></Owner>";

// Replies recorded from the local test server (RGW), cut where noted.
const std::string kBucketList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListAllMyBucketsResult" + kNs + ">" + kOwner +
    "<Buckets><Bucket><Name>recbkt</Name><CreationDate>2026-12-14T14:03:18.487Z</CreationDate>"
    "</Bucket><Bucket><Name>second</Name><CreationDate>2026-12-14T14:03:19Z</CreationDate>"
    "</Bucket></Buckets></ListAllMyBucketsResult>";

// One CreationDate has a ".487" fraction and the other has none; both must compare equal to
// whole-second times, so the reader drops the fraction rather than failing on it.
TEST(XmlBucketList, NamesAndTimesWithOrWithoutFraction) {
  // Starting with one default bucket, an end size of 3 proves the two parsed buckets are added
  // after the existing entry and the list is not cleared.
  std::list<AWS_S3_Bucket> buckets(1);  // appended to, not emptied
  AWS::ParseListAllMyBucketsXML(buckets, kBucketList);
  ASSERT_EQ(buckets.size(), 3u);
  // The first parsed bucket is the second element, because the default entry stays at the front.
  const auto& first = *std::next(buckets.begin());
  const auto& second = buckets.back();
  EXPECT_EQ(first.name, "recbkt");
  EXPECT_EQ(first.CreationDate, time_from_string("2026-12-14 14:03:18"));
  // A bucket list reply carries no prefix, so the field stays at its empty default.
  EXPECT_EQ(first.prefix, "");
  EXPECT_EQ(second.name, "second");
  EXPECT_EQ(second.CreationDate, time_from_string("2026-12-14 14:03:19"));
}

// An Owner without DisplayName must not stop the Buckets that follow from being read.
TEST(XmlBucketList, OwnerWithoutDisplayNameStillListsBuckets) {
  std::list<AWS_S3_Bucket> buckets;
  AWS::ParseListAllMyBucketsXML(
      buckets,
      "<ListAllMyBucketsResult><Owner><ID>x</ID></Owner><Buckets><Bucket><Name>b1</Name>"
      "</Bucket></Buckets></ListAllMyBucketsResult>");
  ASSERT_EQ(buckets.size(), 1u);
  EXPECT_EQ(buckets.front().name, "b1");
  // A Bucket with no CreationDate element leaves the time as not-a-date-time instead of some
  // parsed default.
  EXPECT_TRUE(buckets.front().CreationDate.is_not_a_date_time());
}

// Four entries for one key in reply order, with a DeleteMarker between Versions, then a second
// key. The key is entity-escaped, the ETag is quoted once as &quot; and once with literal quotes,
// one size exceeds 32 bits, and later entries omit the optional fields.
const std::string kVersions =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListVersionsResult" + kNs +
    "><Name>recbkt</Name><IsTruncated>false</IsTruncated>"
    "<Version><Key>a&amp;b&lt;c</Key><VersionId>v3</VersionId><IsLatest>true</IsLatest>"
    "<LastModified>2026-12-14T14:03:23.488Z</LastModified>"
    "<ETag>&quot;43a03299a3c3fed3d8ce7b820f3aca81&quot;</ETag><Size>2</Size>"
    "<StorageClass>STANDARD</StorageClass>" +
    kOwner +
    "</Version><DeleteMarker><Key>a&amp;b&lt;c</Key><VersionId>dm</VersionId>"
    "<IsLatest>false</IsLatest><LastModified>2026-12-14T14:03:23.259Z</LastModified>" +
    kOwner +
    "</DeleteMarker><Version><Key>a&amp;b&lt;c</Key><VersionId>v2</VersionId>"
    "<IsLatest>false</IsLatest><ETag>\"1b267619c4812cc46ee281747884ca50\"</ETag>"
    "<Size>5368709120</Size></Version>"
    "<Version><Key>a&amp;b&lt;c</Key><VersionId>v1</VersionId><IsLatest>false</IsLatest>"
    "</Version><Version><Key>dir/x</Key><VersionId>x1</VersionId><IsLatest>true</IsLatest>"
    "</Version></ListVersionsResult>";

// With versions set, Version and DeleteMarker elements both become entries, kept in the reply's
// order rather than sorted.
TEST(XmlListingPage, VersionsInDocumentOrderWithIndexes) {
  std::list<AWS_S3_Object> entries;
  AWS::ParseListBucketXML(entries, kVersions, true, false);
  ASSERT_EQ(entries.size(), 5u);
  // Indexes count versions of the same key in a row. v3 is 0, the delete marker also gets 0, v2
  // and v1 go on as 1 and 2, and dir/x starts again at 0.
  const struct {
    std::string key;
    std::string versionId;
    bool deleteMarker;
    bool latest;
    uint16_t index;
  } expected[] = {
      {"a&b<c", "v3", false, true, 0},  {"a&b<c", "dm", true, false, 0},
      {"a&b<c", "v2", false, false, 1}, {"a&b<c", "v1", false, false, 2},
      {"dir/x", "x1", false, true, 0},
  };
  auto entry = entries.begin();
  for (const auto& e : expected) {
    EXPECT_EQ(entry->Key, e.key);
    EXPECT_EQ(entry->VersionId, e.versionId);
    EXPECT_TRUE(entry->IsVersionEntry());
    EXPECT_EQ(entry->IsDeleteMarker(), e.deleteMarker) << e.versionId;
    EXPECT_EQ(entry->IsLatestVersion(), e.latest) << e.versionId;
    EXPECT_EQ(entry->GetVersionIndex(), e.index) << e.versionId;
    ++entry;
  }
  // The newest entry shows the decoded fields: the &quot; marks are stripped from the ETag, the
  // .488 fraction is dropped from LastModified, and the Owner and StorageClass are copied in.
  const AWS_S3_Object& newest = entries.front();
  EXPECT_EQ(newest.ETag, "43a03299a3c3fed3d8ce7b820f3aca81");
  EXPECT_EQ(newest.Size, 2u);
  EXPECT_EQ(newest.LastModified, time_from_string("2026-12-14 14:03:23"));
  EXPECT_EQ(newest.OwnerID, "corvantis-owner");
  EXPECT_EQ(newest.OwnerDisplayName, "Corvantis Test Owner");
  EXPECT_EQ(newest.StorageClass, "STANDARD");
  // The third entry is v2, whose ETag used literal quotes; they are stripped the same way, and its
  // Size is kept in full.
  const AWS_S3_Object& big = *std::next(entries.begin(), 2);
  EXPECT_EQ(big.ETag, "1b267619c4812cc46ee281747884ca50");
  EXPECT_EQ(big.Size, 5368709120u);  // 5 GiB, beyond 32 bits
}

// The fourth argument continues the key's index from the list's last entry. Page 2's first "k"
// follows page 1's two and gets 2, while "m" starts at 0.
TEST(XmlListingPage, VersionIndexRunsOnAcrossPagesOfOneListing) {
  const std::string page1 =
      "<ListVersionsResult><Version><Key>k</Key></Version><Version><Key>k</Key></Version>"
      "</ListVersionsResult>";
  const std::string page2 =
      "<ListVersionsResult><Version><Key>k</Key></Version><Version><Key>m</Key></Version>"
      "</ListVersionsResult>";
  std::list<AWS_S3_Object> entries;
  AWS::ParseListBucketXML(entries, page1, true, false);
  AWS::ParseListBucketXML(entries, page2, true, true);
  std::vector<int> indexes;
  for (const auto& e : entries) indexes.push_back(e.GetVersionIndex());
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 0}));
  // A new listing starts again, even with the key the last one ended on.
  entries.clear();
  // With false and a cleared list, the same "k" starts at 0 although it matches the key the
  // previous listing ended on.
  AWS::ParseListBucketXML(entries, page2, true, false);
  EXPECT_EQ(entries.front().GetVersionIndex(), 0);
}

// Two CommonPrefixes with values and one empty one, plus one Contents entry, so objects and
// folders can be read from the same page separately.
const std::string kFolderPage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult" + kNs +
    "><Name>recbkt</Name><Prefix></Prefix><MaxKeys>1000</MaxKeys><Delimiter>/</Delimiter>"
    "<IsTruncated>false</IsTruncated><CommonPrefixes><Prefix>dir/</Prefix></CommonPrefixes>"
    "<CommonPrefixes><Prefix>x&amp;y/</Prefix></CommonPrefixes><CommonPrefixes></CommonPrefixes>"
    "<Contents><Key>a&amp;b&lt;c</Key><LastModified>2026-12-14T14:03:23.488Z</LastModified>"
    "<ETag>&quot;43a03299a3c3fed3d8ce7b820f3aca81&quot;</ETag><Size>2</Size>"
    "<StorageClass>STANDARD</StorageClass>" +
    kOwner + "<Type>Normal</Type></Contents><Marker></Marker></ListBucketResult>";

TEST(XmlListingPage, ObjectsAndFolders) {
  std::list<AWS_S3_Object> entries;
  // In non-version mode only Contents is read; the prefixes are not added by this call, hence one
  // entry, not a folder.
  AWS::ParseListBucketXML(entries, kFolderPage, false, false);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.front().Key, "a&b<c");
  EXPECT_FALSE(entries.front().IsVersionEntry());
  EXPECT_FALSE(entries.front().folder);

  // The return value is the number of folders added. The empty CommonPrefixes is skipped, so 2 are
  // added, appended after the object, with their keys entity-decoded.
  EXPECT_EQ(AWS::ParseCommonPrefixesXML(entries, kFolderPage), 2);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(std::next(entries.begin())->Key, "dir/");
  EXPECT_TRUE(std::next(entries.begin())->folder);
  EXPECT_EQ(entries.back().Key, "x&y/");
  // The page's IsTruncated is "false", so the paging loop would stop here.
  EXPECT_FALSE(AWS::ParseIsTruncatedXML(kFolderPage));
}

// The Part with no PartNumber is not kept, so two parts come back. The third Part becomes
// parts[1], its number is limited to the largest 32-bit signed int, and the ETag and time it lacks
// stay empty.
TEST(XmlMultipart, ListParts) {
  // RGW writes LastModified before PartNumber.
  const std::string reply =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListPartsResult" + kNs +
      "><Bucket>recbkt</Bucket><Key>big</Key><UploadId>2~g</UploadId>"
      "<Owner><ID></ID><DisplayName></DisplayName></Owner>"
      "<Part><LastModified>2026-12-14T14:03:31.266Z</LastModified><PartNumber>1</PartNumber>"
      "<ETag>&quot;ec6ef230f1828039ee794566b9c58adc&quot;</ETag><Size>2</Size></Part>"
      "<Part><ETag>\"d067\"</ETag><Size>5</Size></Part>"
      "<Part><PartNumber>99999999999</PartNumber><Size>5368709120</Size></Part>"
      "</ListPartsResult>";
  std::vector<UPLOAD_PART> parts;
  // The first Part's LastModified comes before its PartNumber and is still read, so the child
  // order inside a Part does not matter.
  EXPECT_EQ(AWS::ParseListPartsXML(parts, reply), 2);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].PartNumber, 1);
  EXPECT_EQ(parts[0].LastModified, time_from_string("2026-12-14 14:03:31"));
  EXPECT_EQ(parts[0].ETag, "ec6ef230f1828039ee794566b9c58adc");
  EXPECT_EQ(parts[0].Size, 2);
  EXPECT_EQ(parts[1].PartNumber, 2147483647);  // clamped
  EXPECT_TRUE(parts[1].LastModified.is_not_a_date_time());
  EXPECT_EQ(parts[1].ETag, "");
  EXPECT_EQ(parts[1].Size, 5368709120);
  EXPECT_EQ(parts[1].State, 0u);
}

// upload1 appears twice, so the container must hold each UploadId once while keeping reply order.
TEST(XmlMultipart, ListUploadsKeepsReplyOrderAndEachIdOnce) {
  const std::string upload1 = "<Upload><Key>big</Key><UploadId>2~B83</UploadId>" + kOwner +
                              "<Initiated>2026-12-14T14:03:26.629Z</Initiated></Upload>";
  const std::string reply = "<?xml version=\"1.0\"?><ListMultipartUploadsResult" + kNs +
                            "><Bucket>recbkt</Bucket><IsTruncated>false</IsTruncated>" + upload1 +
                            "<Upload><Key>a&amp;b</Key><UploadId>2~A</UploadId></Upload>" +
                            upload1 + "</ListMultipartUploadsResult>";
  AWS_S3_Uploads uploads;
  // The return value counts Upload elements read (3), while the container keeps 2 because the
  // repeated UploadId is not inserted again.
  EXPECT_EQ(AWS::ParseListMultipartUploadsXML(uploads, reply), 3);
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads.front().UploadId, "2~B83");
  EXPECT_EQ(uploads.front().Initiated, time_from_string("2026-12-14 14:03:26"));
  EXPECT_EQ(uploads.back().Key, "a&b");
  EXPECT_TRUE(uploads.back().Initiated.is_not_a_date_time());
  // The ByUploadId view is ordered by id, so "2~A" sorts ahead of "2~B83" even though it arrived
  // second.
  EXPECT_EQ(uploads.get<ByUploadId>().begin()->UploadId, "2~A");
}

// Grants are keyed by the grantee's DisplayName when present, by the URI's last segment
// (AllUsers), or by the ID. Permissions for one grantee are joined with a comma in reply order, as
// "READ,READ_ACP".
TEST(XmlAcl, OwnerAndGrants) {
  AWS_S3_Object object;
  object.ACL.ACL =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><AccessControlPolicy" + kNs + ">" + kOwner +
      "<AccessControlList>"
      "<Grant><Grantee xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:type=\"CanonicalUser\"><ID>corvantis-owner</ID><DisplayName>Corvantis Test Owner"
      "</DisplayName></Grantee><Permission>FULL_CONTROL</Permission></Grant>"
      "<Grant><Grantee><URI>http://acs.amazonaws.com/groups/global/AllUsers</URI></Grantee>"
      "<Permission>READ</Permission></Grant>"
      "<Grant><Grantee><URI>http://acs.amazonaws.com/groups/global/AllUsers</URI></Grantee>"
      "<Permission>READ_ACP</Permission></Grant>"
      "<Grant><Grantee><ID>id-only-1</ID></Grantee><Permission>WRITE</Permission></Grant>"
      "<Grant><Grantee><ID>id-only-2</ID></Grantee><Permission>READ</Permission></Grant>"
      "</AccessControlList></AccessControlPolicy>";
  // The reader takes its input from object.ACL.ACL and writes the owner fields and grants back
  // into the same object.
  AWS::ParseAccessControlPolicyXML(object);
  EXPECT_EQ(object.OwnerID, "corvantis-owner");
  EXPECT_EQ(object.OwnerDisplayName, "Corvantis Test Owner");
  const std::map<std::string, std::string> expected = {{"Corvantis Test Owner", "FULL_CONTROL"},
                                                       {"AllUsers", "READ,READ_ACP"},
                                                       {"id-only-1", "WRITE"},
                                                       {"id-only-2", "READ"}};
  EXPECT_EQ(object.ACL.grants, expected);
}

// As with listings, the ETag's quotes are removed and the time's fraction is dropped.
TEST(XmlCopyResult, ETagAndTime) {
  AWS_S3_Object object;
  AWS::ParseCopyObjectResultXML(
      object, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CopyObjectResult" + kNs +
                  "><LastModified>2026-12-14T14:03:31.854Z</LastModified>"
                  "<ETag>\"9dd4e461268c8034f5c8564e155c67a6\"</ETag></CopyObjectResult>");
  EXPECT_EQ(object.ETag, "9dd4e461268c8034f5c8564e155c67a6");
  EXPECT_EQ(object.LastModified, time_from_string("2026-12-14 14:03:31"));
}

// Truncated and malformed replies: nothing is read, nothing crashes, and the
// records given in keep what they held.
TEST(XmlReplies, TruncatedAndMalformedListingsReadNothing) {
  // A hundred thousand nested open tags test nesting depth; like every other reply here, it must
  // yield nothing and return.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  std::vector<std::string> replies = {
      "", "<", "garbage", "<ListVersionsResult>", std::string(100000, '<'), deep};
  for (const std::string& full :
       {kBucketList, kVersions, kFolderPage, std::string("<ListPartsResult><Part>")}) {
    // Cuts after 1 byte, a third, a half and all but two bytes, so each piece is an unclosed
    // document.
    for (std::size_t cut : {std::size_t{1}, full.size() / 3, full.size() / 2, full.size() - 2}) {
      replies.push_back(full.substr(0, cut));
    }
  }
  for (const std::string& reply : replies) {
    std::list<AWS_S3_Bucket> buckets;
    AWS::ParseListAllMyBucketsXML(buckets, reply);
    std::list<AWS_S3_Object> entries;
    // Both the version and the plain listing modes are tried on each broken reply.
    AWS::ParseListBucketXML(entries, reply, true, false);
    AWS::ParseListBucketXML(entries, reply, false, false);
    AWS::ParseCommonPrefixesXML(entries, reply);
    std::vector<UPLOAD_PART> parts;
    AWS::ParseListPartsXML(parts, reply);
    AWS_S3_Uploads uploads;
    AWS::ParseListMultipartUploadsXML(uploads, reply);
    AWS_S3_Object object;
    // A preset ETag shows that a failed copy-result read leaves the field untouched instead of
    // clearing it.
    object.ETag = "kept";
    object.ACL.ACL = reply;
    AWS::ParseAccessControlPolicyXML(object);
    AWS::ParseCopyObjectResultXML(object, reply);
    EXPECT_TRUE(buckets.empty() && entries.empty() && parts.empty() && uploads.empty());
    EXPECT_EQ(object.ETag, "kept");
    EXPECT_TRUE(object.ACL.grants.empty());
  }
}

}  // namespace

/*
 * Checks that AWS_S3_Object fills ETag, Size and LastModified from its headers map, and that it
 * strips the reply's own headers and then the content headers whatever their letter case. It also
 * checks how the object's flag bits change and what a copy or a Clear carries, and that copying an
 * AWS_S3_Bucket points the copy's keyIndex into the copy's own entries. Each test builds a record
 * by hand, calls one method and compares its fields.
 */
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "s3client/result_data.hpp"
#include "s3client/s3_bucket.hpp"
#include "s3client/s3_object.hpp"

namespace {

// The ETag loses its surrounding quotes, Content-Length becomes the numeric Size, and the HTTP
// date in Last-Modified becomes a posix time.
TEST(S3Object, FromResponseHeaders) {
  AWS_S3_Object object;
  object.headers = {{"ETag", "\"abc\""},
                    {"Content-Length", "1048576"},
                    {"Last-Modified", "Mon, 14 Dec 2026 14:03:31 GMT"}};
  object.SetFromResponseHeaders();
  EXPECT_EQ(object.ETag, "abc");
  EXPECT_EQ(object.Size, 1048576u);
  EXPECT_EQ(object.LastModified, boost::posix_time::time_from_string("2026-12-14 14:03:31"));

  // With only an ETag present, Size stays 0 and LastModified stays not_a_date_time, so an absent
  // header leaves its field at its default.
  AWS_S3_Object bare;
  bare.headers = {{"ETag", "\"x\""}};
  bare.SetFromResponseHeaders();
  EXPECT_EQ(bare.ETag, "x");
  EXPECT_EQ(bare.Size, 0u);
  EXPECT_TRUE(bare.LastModified.is_not_a_date_time());
}

// Header names are case-insensitive: a front end may write a reply's names in
// lower case (Envoy, servers built on hyper) or in any other case.
TEST(S3Object, FromResponseHeadersInAnyLetterCase) {
  // Each row spells all three names in one letter case, and the values are the same in every row,
  // so only the case of the names varies.
  const struct {
    const char* etag;
    const char* length;
    const char* modified;
  } rows[] = {
      {"etag", "content-length", "last-modified"},
      {"ETAG", "CONTENT-LENGTH", "LAST-MODIFIED"},
      {"Etag", "Content-length", "Last-modified"},
  };
  for (const auto& row : rows) {
    AWS_S3_Object object;
    object.headers = {{row.etag, "\"c2e9-2\""},
                      {row.length, "6000000"},
                      {row.modified, "Mon, 14 Dec 2026 14:03:31 GMT"}};
    object.SetFromResponseHeaders();
    EXPECT_EQ(object.ETag, "c2e9-2") << row.etag;
    EXPECT_EQ(object.Size, 6000000u) << row.length;
    EXPECT_EQ(object.LastModified, boost::posix_time::time_from_string("2026-12-14 14:03:31"))
        << row.modified;
  }
}

// What describes the reply, and with RemoveContentHeaders the object's
// content, goes in whatever letter case it came, every spelling of it: a
// copy that sends the rest back must not send a second Date or a length.
TEST(S3Object, TransportAndContentHeadersGoInAnyLetterCase) {
  // These are the headers that neither removal touches, Content-Type included. After both calls
  // the map must equal this set exactly.
  const HeaderMap own{{"Content-Type", "t"}, {"x-amz-meta-a", "1"}, {"x-amz-storage-class", "S"}};
  const struct {
    HeaderMap transport;
    HeaderMap content;
  } rows[] = {
      {{{"Accept-Ranges", "bytes"},
        {"Date", "d"},
        {"Server", "s"},
        {"x-amz-request-id", "r"},
        {"Transfer-Encoding", "chunked"},
        {"x-amz-id-2", "i"}},
       {{"ETag", "e"}, {"Content-Length", "5"}, {"Last-Modified", "m"}}},
      {{{"accept-ranges", "bytes"},
        {"date", "d"},
        {"server", "s"},
        {"x-amz-request-id", "r"},
        {"transfer-encoding", "chunked"},
        {"x-amz-id-2", "i"}},
       {{"etag", "e"}, {"content-length", "5"}, {"last-modified", "m"}}},
      {{{"ACCEPT-RANGES", "bytes"},
        {"DATE", "d"},
        {"SERVER", "s"},
        {"X-Amz-Request-Id", "r"},
        {"TRANSFER-ENCODING", "chunked"},
        {"X-AMZ-ID-2", "i"}},
       {{"ETAG", "e"}, {"CONTENT-LENGTH", "5"}, {"LAST-MODIFIED", "m"}}},
      // One name in two spellings in one reply: both go.
      {{{"Date", "d"}, {"date", "d2"}}, {{"ETag", "e"}, {"etag", "e2"}}},
  };
  // RemoveTransportHeaders runs first and must leave the content headers in place.
  // RemoveContentHeaders then strips those, so each step is checked on its own.
  for (const auto& row : rows) {
    AWS_S3_Object object;
    object.headers = own;
    object.headers.insert(row.transport.begin(), row.transport.end());
    object.headers.insert(row.content.begin(), row.content.end());
    object.RemoveTransportHeaders();
    HeaderMap expected = own;
    expected.insert(row.content.begin(), row.content.end());
    EXPECT_EQ(object.headers, expected) << row.transport.begin()->first;
    object.RemoveContentHeaders();
    EXPECT_EQ(object.headers, own) << row.content.begin()->first;
  }
}

// Flags 5 with SetLocalMatch(true) gives 13, so the local match is the bit of value 8. Clearing it
// gives 5 again, and the other bits are left as they were.
TEST(S3Object, FlagsAndCopies) {
  AWS_S3_Object object;
  object.flags = 5;
  object.SetLocalMatch(true);
  EXPECT_EQ(object.flags, 13u);
  object.SetLocalMatch(false);
  EXPECT_EQ(object.flags, 5u);
  EXPECT_TRUE(object.IsLatestVersion());
  object.SetVersionEntry(false);
  EXPECT_FALSE(object.IsLatestVersion());  // only a version entry is the latest

  // The copy and the assignment both carry the same result pointer, the atomic lParam's value and
  // the key.
  AWS_RESULT_DATA result;
  object.result = &result;
  object.lParam = QUEUE_DONE;
  object.Key = "k";
  {
    AWS_S3_Object copy(object);
    AWS_S3_Object assigned;
    assigned = object;
    EXPECT_EQ(copy.result, &result);
    EXPECT_EQ(assigned.result, &result);
    EXPECT_EQ(assigned.lParam.load(), QUEUE_DONE);
    EXPECT_EQ(assigned.Key, "k");
  }
  result.status_code = 200;  // still alive after both copies are gone
  // Clear empties the key, zeroes the flags and drops the result pointer.
  object.Clear();
  EXPECT_EQ(object.result, nullptr);
  EXPECT_EQ(object.flags, 0u);
  EXPECT_EQ(object.Key, "");
}

// The entries hold key "a" twice. keyIndex maps "a" to the last entry and "b" to the second, so
// the copy must rebuild the same positions inside its own entries rather than keep the source's
// addresses.
TEST(S3Bucket, CopyKeepsItsOwnKeyIndex) {
  AWS_S3_Bucket bucket("b", boost::posix_time::not_a_date_time, "p/");
  for (const char* key : {"a", "b", "a"}) {
    bucket.entries.emplace_back();
    bucket.entries.back().Key = key;
  }
  bucket.keyIndex["a"] = &bucket.entries.back();
  bucket.keyIndex["b"] = &*std::next(bucket.entries.begin());
  const AWS_S3_Bucket copy(bucket);
  ASSERT_EQ(copy.keyIndex.size(), 2u);
  EXPECT_EQ(copy.keyIndex.at("a"), &copy.entries.back());
  EXPECT_EQ(copy.keyIndex.at("b"), &*std::next(copy.entries.begin()));
  EXPECT_EQ(copy.prefix, "p/");
}

}  // namespace

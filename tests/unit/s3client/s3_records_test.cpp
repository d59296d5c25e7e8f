#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "s3client/result_data.hpp"
#include "s3client/s3_bucket.hpp"
#include "s3client/s3_object.hpp"

namespace {

TEST(S3Object, FromResponseHeaders) {
  AWS_S3_Object object;
  object.headers = {{"ETag", "\"abc\""},
                    {"Content-Length", "1048576"},
                    {"Last-Modified", "Mon, 14 Dec 2026 14:03:31 GMT"}};
  object.SetFromResponseHeaders();
  EXPECT_EQ(object.ETag, "abc");
  EXPECT_EQ(object.Size, 1048576u);
  EXPECT_EQ(object.LastModified, boost::posix_time::time_from_string("2026-12-14 14:03:31"));

  AWS_S3_Object bare;
  bare.headers = {{"etag", "\"x\""}, {"content-length", "5"}};  // names are exact
  bare.SetFromResponseHeaders();
  EXPECT_EQ(bare.ETag, "");
  EXPECT_EQ(bare.Size, 0u);
  EXPECT_TRUE(bare.LastModified.is_not_a_date_time());
}

TEST(S3Object, RemoveTransportHeadersByExactName) {
  AWS_S3_Object object;
  object.headers = {{"Date", "d"},       {"date", "kept"},      {"Server", "s"},
                    {"x-amz-id-2", "i"}, {"x-amz-meta-a", "1"}, {"Content-Type", "t"},
                    {"ETag", "e"}};
  object.RemoveTransportHeaders();
  EXPECT_EQ(
      object.headers,
      (HeaderMap{{"date", "kept"}, {"x-amz-meta-a", "1"}, {"Content-Type", "t"}, {"ETag", "e"}}));
  object.RemoveContentHeaders();
  EXPECT_EQ(object.headers.count("ETag"), 0u);
}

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
  object.Clear();
  EXPECT_EQ(object.result, nullptr);
  EXPECT_EQ(object.flags, 0u);
  EXPECT_EQ(object.Key, "");
}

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

/*
 * Tests the variables a condition can read about one stored object, and the helpers that compute
 * them. ValueOn evaluates an expression on an object built by MakeObject and returns the value as
 * text. Other tests drive CParserS3 directly: SetCondition, then ResetVariables, then
 * SetS3ObjectVariables, then EvaluateCondition. The cases cover path parts, sizes, headers in any
 * letter case, version and folder entries, metadata, ACL grants, and the expiry and restore
 * headers. DateFieldsOf, AgeFieldsOf and SplitPathName are also checked on their own.
 */
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "conditions/date_fields.hpp"
#include "conditions/path_name_parts.hpp"
#include "foundation/time_texts.hpp"
#include "unit/conditions/condition_test_support.hpp"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using condition_test::EvaluateOn;
using condition_test::MakeObject;
using condition_test::ValueOn;

// 2016 is a leap year and this date is a Wednesday, which gives dayofweek 3, dayofyear 31 + 10 =
// 41 and endofmonth 2016-02-29.
const pt::ptime kFebruary10(gr::date(2016, 2, 10), pt::time_duration(14, 5, 9));

TEST(ObjectVariables, MainTable) {
  // The size is 3 * 2^30, so it does not fit in 32 bits. s3_sizekb and s3_sizemb divide by 1024,
  // giving 3145728 and 3072.
  AWS_S3_Object object = MakeObject("photos/2014/img.tar.gz", 3221225472ull, kFebruary10);
  object.headers["Cache-Control"] = "max-age=3600, public";
  object.headers["Content-Type"] = "image/gif";
  object.headers["x-amz-server-side-encryption"] = "AES256";
  object.headers["x-amz-version-id"] = "v7";
  object.VersionId = "v7";
  const std::pair<std::string, std::string> cases[] = {
      {"s3_name", "img.tar.gz"},
      {"s3_path", "photos/2014/img.tar.gz"},
      {"s3_extension", ".gz"},
      {"s3_stem", "img.tar"},
      {"s3_size = 3221225472", "true"},
      {"s3_size % 1000 = 472", "true"},
      {"s3_sizekb = 3145728", "true"},
      {"s3_sizemb = 3072", "true"},
      {"s3_md5 = s3_etag and s3_etag = \"d41d8cd98f00b204e9800998ecf8427e\"", "true"},
      {"s3_owner", "Owner"},
      {"s3_owner_id", "owner-id"},
      {"s3_storage_class", "STANDARD"},
      {"s3_is_directory", "false"},
      {"s3_exists", "true"},
      {"s3_version_id", "v7"},
      {"s3_is_latest_version", "false"},
      {"s3_is_delete_marker", "false"},
      {"s3_prev_version_num", "0"},
      {"cache-control", "max-age=3600, public"},
      {"s3_object_max_age", "3600"},
      {"Content-Type", "image/gif"},
      {"x-amz-server-side-encryption", "AES256"},
      {"x-amz-website-redirect-location", ""},
      {"x-amz-version-id", "v7"},
      {"s3_date", "2016-02-10"},
      {"s3_dayofweek", "3"},
      {"s3_dayofyear", "41"},
      {"s3_endofmonth", "2016-02-29"},
      {"s3_weeknumber", "6"},
      {"s3_time", "14:05:09"},
      {"s3_hour * 10000 + s3_minute * 100 + s3_second", "140509"},
      {"s3_timestamp = 1455113109", "true"},
      {"s3_age_days > 1000 and s3_age_months > 12", "true"},
      {"curr_year >= 2024 and curr_date <> \"\"", "true"},
  };
  for (const auto& [expression, value] : cases) {
    EXPECT_EQ(ValueOn(expression, object), value) << expression;
  }
}

TEST(ObjectVariables, PlainListingEntryNeedsOnlyItsSize) {
  CParserS3 parser;
  ASSERT_TRUE(parser.SetCondition("s3_size > 1000 and s3_size < 5000"));
  EXPECT_FALSE(parser.UsesHeaderVariables());
  EXPECT_FALSE(parser.UsesAclVariables());
  // Only s3_size is used, so a listing entry without headers or ACL is enough. GetVariablesText
  // then names just that variable.
  parser.ResetVariables();
  ASSERT_TRUE(parser.SetS3ObjectVariables(MakeObject("a.bin", 2000), nullptr, false));
  bool value = false;
  EXPECT_TRUE(parser.EvaluateCondition(value));
  EXPECT_TRUE(value);
  EXPECT_EQ(parser.GetVariablesText(), "s3_size = 2000");
}

TEST(ObjectVariables, VersionsAndFolders) {
  AWS_S3_Object latest = MakeObject("a.txt", 1);
  latest.SetVersionEntry(true);
  latest.SetIsLatest(true);
  AWS_S3_Object previous = MakeObject("a.txt", 1);
  previous.SetVersionEntry(true);
  // SetVersionIndex(2) shows up as s3_prev_version_num 2. A delete marker reads s3_exists false.
  previous.SetVersionIndex(2);
  AWS_S3_Object marker = MakeObject("a.txt", 0);
  marker.SetVersionEntry(true);
  marker.SetDeleteMarker(true);
  marker.ETag.clear();
  AWS_S3_Object folder = MakeObject("photos/2014/", 0, pt::ptime(pt::not_a_date_time));
  folder.folder = true;

  EXPECT_EQ(ValueOn("s3_is_latest_version", latest), "true");
  EXPECT_EQ(ValueOn("s3_is_latest_version=false", previous), "true");
  EXPECT_EQ(ValueOn("s3_prev_version_num", previous), "2");
  EXPECT_EQ(ValueOn("s3_is_delete_marker and s3_exists = false", marker), "true");
  EXPECT_EQ(ValueOn("s3_is_latest_version", MakeObject("a.txt", 1)), "false");
  EXPECT_EQ(ValueOn("s3_is_directory", folder), "true");
  // For a key that ends in "/", the name and stem are "." and the extension is empty, giving "..".
  // A not-a-date time gives empty texts, year 0 and age months -1.
  EXPECT_EQ(ValueOn("concat(s3_name, concat(s3_extension, s3_stem))", folder), "..");
  EXPECT_EQ(ValueOn("s3_date = \"\" and s3_year = 0 and s3_time = \"\"", folder), "true");
  EXPECT_EQ(ValueOn("s3_age_months", folder), "-1");
}

TEST(ObjectVariables, Metadata) {
  AWS_S3_Object object = MakeObject("a.txt", 1);
  object.headers["x-amz-meta-my-key"] = "v1";
  object.headers["x-amz-meta-Color"] = "Red";
  object.headers["x-amz-meta-my.key"] = "odd";
  // Metadata names can be written with dashes or underscores in any letter case, while the value
  // keeps its case. A missing key reads "".
  EXPECT_EQ(ValueOn("x-amz-meta-my-key", object), "v1");
  EXPECT_EQ(ValueOn("x_amz_meta_my_key", object), "v1");
  EXPECT_EQ(ValueOn("x-amz-meta-color", object), "Red");
  EXPECT_EQ(ValueOn("X-AMZ-META-COLOR = \"Red\"", object), "true");
  EXPECT_EQ(ValueOn("x-amz-meta-missing = \"\"", object), "true");
  EXPECT_EQ(ValueOn("x-amz-meta-my-key = \"v1\"", MakeObject("b", 1)), "false");
}

// The header variables read the object's headers in any letter case: a front
// end may write a reply's names in lower case (Envoy), a service in another.
TEST(ObjectVariables, HeaderVariablesReadNamesInAnyLetterCase) {
  const std::string restored =
      "ongoing-request=\"false\", expiry-date=\"Fri, 23 Dec 2050 00:00:00 GMT\"";
  const struct {
    const char* header;
    std::string value;
    const char* expression;
    std::string result;
  } rows[] = {
      {"Cache-Control", "max-age=60", "cache-control", "max-age=60"},
      {"CACHE-CONTROL", "max-age=60", "s3_object_max_age", "60"},
      {"Content-Type", "image/gif", "content-type", "image/gif"},
      {"X-Amz-Server-Side-Encryption", "AES256", "x-amz-server-side-encryption", "AES256"},
      {"X-AMZ-WEBSITE-REDIRECT-LOCATION", "/b.html", "x-amz-website-redirect-location", "/b.html"},
      {"X-Amz-Version-Id", "v7", "x-amz-version-id", "v7"},
      {"X-Amz-Expiration", "expiry-date=\"Fri, 23 Dec 2050 00:00:00 GMT\"", "s3_object_expires",
       "true"},
      {"X-Amz-Expiration", "expiry-date=\"Fri, 23 Dec 2050 00:00:00 GMT\"", "expiry_date",
       "2050-12-23"},
      {"X-Amz-Restore", restored, "glacier_restored", "true"},
      {"X-AMZ-RESTORE", "ongoing-request=\"true\"", "restore_ongoing_request", "true"},
      {"X-Amz-Restore", restored, "restore_expiry_date", "2050-12-23"},
      {"X-Amz-Meta-Color", "Red", "x-amz-meta-color", "Red"},
  };
  // Each row sets one header, in the given letter case, on a fresh object.
  for (const auto& row : rows) {
    AWS_S3_Object object = MakeObject("a.txt", 1);
    object.headers[row.header] = row.value;
    EXPECT_EQ(ValueOn(row.expression, object), row.result) << row.header << " " << row.expression;
  }
}

TEST(ObjectVariables, RefusedNamesAreSkippedAndNamed) {
  AWS_S3_Object object = MakeObject("a.txt", 7);
  object.headers["x-amz-meta-my.key"] = "odd";
  object.ACL.grants["a@b.c"] = "READ";
  object.ACL.grants["Owner"] = "FULL_CONTROL";
  CParserS3 parser;
  ASSERT_TRUE(parser.SetCondition("s3_size = 7 and s3_acl_owner = \"FULL_CONTROL\""));
  parser.ResetVariables();
  std::string error;
  // With the last argument true, each name the engine refuses (the dot, the @) is reported, and
  // the messages are joined with "; ". The call returns false, but the other variables are still
  // set, so the condition evaluates.
  EXPECT_FALSE(parser.SetS3ObjectVariables(object, &error, true));
  EXPECT_EQ(error,
            "Variable \"x_amz_meta_my.key\" not set: Invalid function, variable or constant name. "
            "(Error Code: 28); Variable \"s3_acl_a@b.c\" not set: Invalid function, variable or "
            "constant name. (Error Code: 28)");
  bool value = false;
  EXPECT_TRUE(parser.EvaluateCondition(value));
  EXPECT_TRUE(value);
  // Only the names a condition can write are defined for a listing.
  parser.ResetVariables();
  EXPECT_TRUE(parser.SetS3ObjectVariables(object, &error, false));
}

TEST(ObjectVariables, AccessControl) {
  struct Case {
    std::map<std::string, std::string> grants;
    std::string tests;  // private, public read, public read-write
    std::string text;
  };
  const Case cases[] = {
      {{{"Owner", "FULL_CONTROL"}}, "true false false", "Owner:FULL_CONTROL"},
      {{{"owner", "full_control"}, {"AllUsers", "READ"}},
       "false true false",
       "AllUsers:READ|owner:full_control"},
      {{{"Owner", "FULL_CONTROL"}, {"AllUsers", "READ,WRITE"}}, "false false true", ""},
      {{{"Owner", "FULL_CONTROL"}, {"AllUsers", "READ"}, {"Other", "READ"}},
       "false false false",
       ""},
      {{{"Owner", "FULL_CONTROL"}, {"AllUsers", "WRITE,READ"}}, "false false false", ""},
      {{}, "false false false", ""},
  };
  for (const Case& c : cases) {
    AWS_S3_Object object = MakeObject("a.txt", 1);
    object.ACL.grants = c.grants;
    EXPECT_EQ(ValueOn("concat(s3_acl_is_private, concat(\" \", concat(s3_acl_is_public_read, "
                      "concat(\" \", s3_acl_is_public_read_write))))",
                      object),
              c.tests);
    if (!c.text.empty()) {
      EXPECT_EQ(ValueOn("s3_acl", object), c.text);
    }
  }
  AWS_S3_Object object = MakeObject("a.txt", 1);
  object.ACL.grants = {{"AllUsers", "READ"}};
  // s3_acl_<grantee> reads a grant by its lower-cased name; an unknown grantee reads "".
  EXPECT_EQ(ValueOn("s3_acl_allusers", object), "READ");
  EXPECT_EQ(ValueOn("s3_acl_nobody = \"\"", object), "true");
}

std::string HttpDate(const pt::ptime& time) {
  return PTime_2_HTTP_Date(time);
}

TEST(ObjectVariables, ExpiryAndRestore) {
  const pt::ptime now = pt::second_clock::universal_time();
  AWS_S3_Object object = MakeObject("a.txt", 1);
  // The extra minute keeps whole days and hours at 3 and 77 (72 + 5) while the test runs, because
  // partial units are dropped. Restore at 49 hours gives 2 * 100 + 49 = 249.
  object.headers["x-amz-expiration"] = "expiry-date=\"" +
                                       HttpDate(now + pt::hours(3 * 24 + 5) + pt::minutes(1)) +
                                       "\", rule-id=\"r1\"";
  object.headers["x-amz-restore"] = "ongoing-request=\"false\", expiry-date=\"" +
                                    HttpDate(now + pt::hours(49) + pt::minutes(1)) + "\"";
  EXPECT_EQ(ValueOn("expiry_days", object), "3");
  EXPECT_EQ(ValueOn("expiry_hours", object), "77");
  EXPECT_EQ(ValueOn("s3_object_expires", object), "true");
  EXPECT_EQ(ValueOn("restore_expiry_days * 100 + restore_expiry_hours", object), "249");
  EXPECT_EQ(ValueOn("restore_ongoing_request", object), "false");
  EXPECT_EQ(ValueOn("glacier_restored", object), "true");
  EXPECT_EQ(ValueOn("x-amz-restore contains \"ongoing-request=\"", object), "true");
  EXPECT_EQ(ValueOn("restore_expiry_date = expiry_date", object), "false");

  // With no expiry date in the restore header, glacier_restored is still true and the restore date
  // is empty.
  object.headers["x-amz-restore"] = "ongoing-request=\"true\"";
  EXPECT_EQ(ValueOn("restore_ongoing_request and glacier_restored", object), "true");
  EXPECT_EQ(ValueOn("restore_expiry_date = \"\"", object), "true");

  const AWS_S3_Object plain = MakeObject("b.txt", 1);
  EXPECT_EQ(ValueOn("expiry_days = 0 and expiry_hours = 0 and expiry_date = \"\"", plain), "true");
  EXPECT_EQ(ValueOn("s3_object_expires or glacier_restored", plain), "false");
}

TEST(DateFields, CalendarFacts) {
  const DateFields february = DateFieldsOf(kFebruary10);
  EXPECT_EQ(february.date, "2016-02-10");
  EXPECT_EQ(february.dayofweek, 3);
  EXPECT_EQ(february.dayofyear, 41);
  EXPECT_EQ(february.endofmonth, "2016-02-29");
  EXPECT_EQ(february.weeknumber, 6);
  EXPECT_EQ(february.time, "14:05:09");
  // Week numbers follow ISO rules: 1 January 2016 falls in week 53 of the year before, and 29
  // December 2014 in week 1 of the next.
  EXPECT_EQ(DateFieldsOf(pt::ptime(gr::date(2016, 1, 1))).weeknumber, 53);
  EXPECT_EQ(DateFieldsOf(pt::ptime(gr::date(2014, 12, 29))).weeknumber, 1);
  EXPECT_EQ(DateFieldsOf(pt::ptime(pt::not_a_date_time)).date, "");

  const pt::ptime now(gr::date(2016, 2, 1), pt::hours(1));
  // Ninety minutes before 01:00 on 1 February is 23:30 on 31 January. One month boundary is
  // crossed, no full day has passed, and 1 full hour and 90 minutes have.
  const AgeFields ages = AgeFieldsOf(now - pt::minutes(90), now, false);
  EXPECT_EQ(ages.months, 1);  // 31 January to 1 February
  EXPECT_EQ(ages.days, 0);
  EXPECT_EQ(ages.hours, 1);
  EXPECT_EQ(ages.mins, 90);
  // With true, a time 49 hours after now counts forward: 2 whole days, 49 hours and no month.
  const AgeFields ahead = AgeFieldsOf(now + pt::hours(49), now, true);
  EXPECT_EQ(ahead.days, 2);
  EXPECT_EQ(ahead.hours, 49);
  EXPECT_EQ(ahead.months, 0);
}

TEST(PathNameParts, Rules) {
  struct Case {
    std::string path, name, extension, stem;
  };
  const Case cases[] = {
      {"photos/2014/img.tar.gz", "img.tar.gz", ".gz", "img.tar"},
      {"photos/2014/", ".", "", "."},
      {"dir/.profile", ".profile", ".profile", ""},
      {"dir/a\\b.txt", "a\\b.txt", ".txt", "a\\b"},
      {"a/..", "..", "", ".."},
      {"README", "README", "", "README"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const PathNameParts parts = SplitPathName(c.path);
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
    EXPECT_EQ(parts.stem, c.stem) << c.path;
  }
}

}  // namespace

// One evaluator over many items, as a listing or a file selection runs it:
// the condition is compiled once and every item writes only the values the
// condition reads. Each item must read exactly as with an evaluator of its
// own: no value of the item before, a name that this item cannot fill is
// undefined again, on-demand defaults come back, and errors and the variables
// text are the same.
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <string>
#include <vector>

#include "unit/conditions/condition_test_support.hpp"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using condition_test::MakeObject;

// A fixed modification time gives every object the same dates, whichever evaluator reads them.
const pt::ptime kModified(gr::date(2016, 2, 10), pt::time_duration(14, 5, 9));

// Everything one evaluation yields; all four are compared, so reuse must not change the error or
// the variables text either.
struct Reading {
  bool ok = false;
  std::string text;
  std::string error;
  std::string variables;
};

// An item is an S3 object, or a local file when its key is empty.
struct Item {
  AWS_S3_Object object;
  std::string local_path;
};

Reading Read(CParserS3& parser, const Item& item) {
  Reading reading;
  // Reset first, as each item in a run does; then only one kind of variable is filled, so names of
  // the other kind must read as undefined.
  parser.ResetVariables();
  if (item.local_path.empty()) {
    // Setter failures are not checked here; whatever they leave must read the same in both
    // evaluators.
    parser.SetS3ObjectVariables(item.object, nullptr, false);
  } else {
    parser.SetLocalFileVariables(item.local_path, false, 0, nullptr);
  }
  reading.ok = parser.EvaluateToText(reading.text);
  reading.error = parser.GetLastErrorText();
  reading.variables = parser.GetVariablesText();
  return reading;
}

// Items ordered so that leftovers would show: a plain object, one with metadata, headers and
// grants, one with expiration and restore headers, a folder with no size or date, a version entry,
// a missing local file, and the first object again.
std::vector<Item> Items() {
  std::vector<Item> items;
  items.push_back({MakeObject("photos/a.jpg", 5000, kModified), ""});
  Item meta{MakeObject("docs/report.PDF", 10, kModified), ""};
  meta.object.headers["x-amz-meta-color"] = "red";
  meta.object.headers["Cache-Control"] = "public, max-age=60";
  meta.object.headers["x-amz-restore"] = "ongoing-request=\"true\"";
  meta.object.ACL.grants["AllUsers"] = "READ";
  meta.object.ACL.grants["Owner"] = "FULL_CONTROL";
  items.push_back(meta);
  Item expiring{MakeObject("old/b.txt", 2000000, kModified), ""};
  expiring.object.headers["x-amz-expiration"] =
      "expiry-date=\"Fri, 23 Dec 2101 00:00:00 GMT\", rule-id=\"r\"";
  expiring.object.headers["x-amz-restore"] =
      "ongoing-request=\"false\", expiry-date=\"Fri, 23 Dec 2101 00:00:00 GMT\"";
  items.push_back(expiring);
  Item folder;
  folder.object.Key = "photos/";
  folder.object.folder = true;
  items.push_back(folder);
  Item version{MakeObject("v.bin", 7, kModified), ""};
  version.object.SetVersionEntry(true);
  version.object.SetVersionIndex(2);
  version.object.VersionId = "v2";
  items.push_back(version);
  // A local file that does not exist, so its variables take their missing-file values.
  items.push_back({AWS_S3_Object(), "/nonexistent/corvantis/c.txt"});
  // The first object again, which must read as it did before the items between.
  items.push_back({MakeObject("photos/a.jpg", 5000, kModified), ""});
  return items;
}

TEST(EvaluatorReuse, EachItemReadsAsWithAnEvaluatorOfItsOwn) {
  // The conditions cover each variable group, headers read by hyphenated names, variables only
  // local files define, and odd inputs such as contains with a number, indexing a number and
  // division by zero, whose outcome, value or error, must match too.
  const char* const conditions[] = {
      "s3_size > 1000",
      "s3_name matches \"*.jpg\" and s3_age_days > 0",
      "concat(s3_stem, s3_extension)",
      "x-amz-meta-color",
      "x-amz-meta-color = \"red\" or s3_sizekb > 1",
      "s3_acl_allusers",
      "s3_acl_is_public_read",
      "s3_acl",
      "s3_object_max_age",
      "cache-control",
      "restore_ongoing_request",
      "glacier_restored and s3_object_expires",
      "expiry_days > 3 and restore_expiry_year = 2101",
      "expiry_date",
      "s3_prev_version_num + 1",
      "s3_version_id",
      "s3_is_directory or s3_exists",
      "s3_date",
      "s3_timestamp",
      "curr_year > 2000",
      "name",
      "size > 5 or extension = \".txt\"",
      "s3_size > 1000 and size > 1",
      "s3_name contains 5",
      "s3_size[0]",
      "s3_size / 0 > 1",
  };
  const std::vector<Item> items = Items();
  for (const char* condition : conditions) {
    // One evaluator per condition is reused over all items in order, while a fresh evaluator per
    // item gives the expected reading.
    CParserS3 reused;
    ASSERT_TRUE(reused.SetCondition(condition)) << condition;
    for (std::size_t i = 0; i < items.size(); ++i) {
      CParserS3 own;
      ASSERT_TRUE(own.SetCondition(condition)) << condition;
      const Reading expected = Read(own, items[i]);
      const Reading reading = Read(reused, items[i]);
      EXPECT_EQ(reading.ok, expected.ok) << condition << " item " << i;
      EXPECT_EQ(reading.text, expected.text) << condition << " item " << i;
      EXPECT_EQ(reading.error, expected.error) << condition << " item " << i;
      EXPECT_EQ(reading.variables, expected.variables) << condition << " item " << i;
    }
  }
}

// Without ResetVariables between items, variables of the kind not set again keep their values. The
// missing local file gives size 0, so the sum is 40 and then 2. After a reset, size is undefined
// again, and the error points at position 10 with its hint.
TEST(EvaluatorReuse, AnItemWithoutResetKeepsTheValuesItDoesNotSetAgain) {
  CParserS3 parser;
  ASSERT_TRUE(parser.SetCondition("s3_size + size"));
  parser.ResetVariables();
  parser.SetS3ObjectVariables(MakeObject("a", 40), nullptr, false);
  parser.SetLocalFileVariables("/nonexistent/corvantis/x", false, 0, nullptr);
  std::string text;
  ASSERT_TRUE(parser.EvaluateToText(text)) << parser.GetLastErrorText();
  EXPECT_EQ(text, "40");
  parser.SetS3ObjectVariables(MakeObject("b", 2), nullptr, false);
  ASSERT_TRUE(parser.EvaluateToText(text)) << parser.GetLastErrorText();
  EXPECT_EQ(text, "2");
  parser.ResetVariables();
  parser.SetS3ObjectVariables(MakeObject("c", 2), nullptr, false);
  EXPECT_FALSE(parser.EvaluateToText(text));
  EXPECT_EQ(parser.GetLastErrorText(),
            "Undefined token \"size\" found at position 10. Did you mean s3_size? (Error Code: "
            "1)");
}

TEST(EvaluatorReuse, CopiesKeepTheirOwnValues) {
  CParserS3 original;
  ASSERT_TRUE(original.SetCondition("s3_size"));
  original.ResetVariables();
  original.SetS3ObjectVariables(MakeObject("a", 11), nullptr, false);
  std::string text;
  ASSERT_TRUE(original.EvaluateToText(text));
  // The copy is taken after evaluating with 11 and must keep 11 while the original moves on to 22.
  CParserS3 copy(original);
  original.ResetVariables();
  original.SetS3ObjectVariables(MakeObject("b", 22), nullptr, false);
  ASSERT_TRUE(original.EvaluateToText(text));
  EXPECT_EQ(text, "22");
  ASSERT_TRUE(copy.EvaluateToText(text));
  EXPECT_EQ(text, "11");
  CParserS3 assigned;
  assigned = copy;
  {
    // Assigning from a copy that is destroyed right after must leave the assigned parser with its
    // own values, still reading 22.
    CParserS3 gone(original);
    assigned = gone;
  }
  ASSERT_TRUE(assigned.EvaluateToText(text));
  EXPECT_EQ(text, "22");
}

}  // namespace

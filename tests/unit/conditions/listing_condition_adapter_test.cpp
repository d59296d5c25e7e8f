/*
 * Tests the condition object that MakeListingCondition returns once the condition engine is
 * installed. The fixture installs the engine before each test and clears the factory afterwards,
 * so no later test sees it. Compile takes the text and reports failures through the error string.
 * Evaluate returns keep, exclude or error for each object, writing the error text.
 * UsesHeaderVariables and UsesAclVariables report what a compiled condition reads.
 */
#include <gtest/gtest.h>

#include "conditions/listing_condition_adapter.hpp"
#include "s3client/listing_condition.hpp"
#include "unit/conditions/condition_test_support.hpp"

namespace {

using condition_test::MakeObject;
using Verdict = IListingCondition::Verdict;

class ListingConditionAdapter : public testing::Test {
 protected:
  void SetUp() override { InstallConditionEngine(); }
  void TearDown() override { SetListingConditionFactory(nullptr); }
};

TEST_F(ListingConditionAdapter, KeepsExcludesAndFailsClosed) {
  std::unique_ptr<IListingCondition> condition = MakeListingCondition();
  ASSERT_NE(condition, nullptr);
  std::string error;
  // Trace: size 10 gives 10 % 5 = 0, so keep; 7 gives 7 % 2 = 1, so exclude; 5 divides by zero, so
  // the object is reported as an error instead of being kept.
  ASSERT_TRUE(condition->Compile("s3_size % (s3_size - 5) = 0", error)) << error;
  EXPECT_FALSE(condition->UsesHeaderVariables());
  EXPECT_FALSE(condition->UsesAclVariables());
  EXPECT_EQ(condition->Evaluate(MakeObject("a", 10), error), Verdict::kKeep);
  EXPECT_EQ(condition->Evaluate(MakeObject("b", 7), error), Verdict::kExclude);
  EXPECT_EQ(condition->Evaluate(MakeObject("c", 5), error), Verdict::kError);
  EXPECT_EQ(error,
            "Can't evaluate function/operator \"%\": Division by zero occurred. (Error Code: 44)");
  // The next object is evaluated afresh.
  EXPECT_EQ(condition->Evaluate(MakeObject("d", 6), error), Verdict::kKeep);
}

TEST_F(ListingConditionAdapter, UsageAndErrors) {
  std::unique_ptr<IListingCondition> condition = MakeListingCondition();
  std::string error;
  ASSERT_TRUE(condition->Compile("x-amz-meta-color = \"red\" or s3_acl_is_private", error));
  EXPECT_TRUE(condition->UsesHeaderVariables());
  EXPECT_TRUE(condition->UsesAclVariables());
  AWS_S3_Object red = MakeObject("a", 1);
  red.headers["x-amz-meta-color"] = "red";
  // A metadata name with a dot cannot become a variable, yet evaluation still succeeds on the
  // other headers.
  red.headers["x-amz-meta-odd.name"] = "x";
  EXPECT_EQ(condition->Evaluate(red, error), Verdict::kKeep);
  EXPECT_EQ(condition->Evaluate(MakeObject("b", 1), error), Verdict::kExclude);

  // A non-boolean condition compiles, and is refused only when an object is evaluated.
  ASSERT_TRUE(condition->Compile("s3_size + 1", error));
  EXPECT_EQ(condition->Evaluate(MakeObject("a", 1), error), Verdict::kError);
  EXPECT_EQ(error, "Expression does not evaluate to 'true' or 'false'");

  EXPECT_FALSE(condition->Compile("s3_size >", error));
  EXPECT_EQ(error, "Unexpected end of expression found at position 9. (Error Code: 2)");
  // After a failed Compile the previous condition is not used: every evaluation returns the
  // compile error.
  EXPECT_EQ(condition->Evaluate(MakeObject("a", 1), error), Verdict::kError);
  EXPECT_EQ(error, "Unexpected end of expression found at position 9. (Error Code: 2)");
}

}  // namespace

/*
 * Tests how the condition engine reads a number followed by a unit letter. EvaluateText evaluates
 * a condition with no object and gives ok, the value as text, or the error. Accepted units scale
 * by powers of ten and keep the case they were typed in. Letters that are no unit, or units that
 * scale down, are refused with a message that suggests what to write. ExpectRefused runs such a
 * table against exact messages, and the last test reads the engine's own unit table.
 */
#include <gtest/gtest.h>

#include "conditions/engine_catalog.hpp"
#include "unit/conditions/condition_test_support.hpp"

namespace {

using condition_test::EvaluateText;
using condition_test::MakeObject;

// A unit letter after a number keeps the case it was typed in, although the
// rest of the condition is read in lower case.
TEST(NumberUnits, LetterAfterANumberKeepsItsCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"100M = 100000000", "true"},    {"5k = 5000", "true"},
      {"2G = 2000000000", "true"},     {"1 M = 1000000", "true"},
      {"1e5k = 100000000", "true"},    {"1E5 = 100000", "true"},
      {"0x1F = 31", "true"},           {"0x1FM = 31000000", "true"},
      {"0b101 = 5", "true"},           {".5M = 500000", "true"},
      {"(1 M) + 1 = 1000001", "true"}, {"concat(\"100M\", \"\")", "100M"},
      {"{1, 2} isoneof {1}", "false"}, {"5 > 3 AND 2 < 4", "true"},
  };
  for (const auto& [condition, value] : cases) {
    const condition_test::Outcome outcome = EvaluateText(condition);
    EXPECT_TRUE(outcome.ok) << condition << ": " << outcome.error;
    EXPECT_EQ(outcome.text, value) << condition;
  }
}

// N is deduced from the array reference, so each test passes its local table directly.
template <std::size_t N>
void ExpectRefused(const std::pair<std::string, std::string> (&cases)[N]) {
  for (const auto& [condition, error] : cases) {
    const condition_test::Outcome outcome = EvaluateText(condition);
    EXPECT_FALSE(outcome.ok) << condition;
    EXPECT_EQ(outcome.error, error) << condition;
  }
}

TEST(NumberUnits, LettersThatAreNoUnitAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"s3_size > 100MB", "'MB' after 100 is no unit: write 100M (10^6) or compare s3_sizemb"},
      {"s3_size > 1 MB", "'MB' after 1 is no unit: write 1M (10^6) or compare s3_sizemb"},
      {"s3_size > 100 mb", "'mb' after 100 is no unit: write 100M (10^6) or compare s3_sizemb"},
      {"s3_size > 5K", "'K' after 5 is no unit: write 5k (10^3) or compare s3_sizekb"},
      {"s3_size > 64KiB", "'KiB' after 64 is no unit: write 64k (10^3) or compare s3_sizekb"},
      {"s3_size > 2GB", "'GB' after 2 is no unit: write 2G (10^9) or compare s3_sizemb"},
      {"s3_size > 1.5e3TB",
       "'TB' after 1.5e3 is no unit: a number can end in G (10^9), M (10^6) or k (10^3)"},
      {"s3_size > 0x10Q",
       "'Q' after 0x10 is no unit: a number can end in G (10^9), M (10^6) or k (10^3)"},
  };
  ExpectRefused(cases);
}

// No size, date or count is measured in fractions: the engine's units that
// scale a number down would make "s3_size > 10m" true for every object.
TEST(NumberUnits, UnitsThatScaleDownAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"s3_size > 10m",
       "'m' after 10 means 10^-3 (milli): for megabytes write 10M; for a fraction write 0.01"},
      {"s3_size > 10 m",
       "'m' after 10 means 10^-3 (milli): for megabytes write 10M; for a fraction write 0.01"},
      {"s3_size > 10u", "'u' after 10 means 10^-6 (micro): for a fraction write 0.00001"},
      {"s3_size > 10n", "'n' after 10 means 10^-9 (nano): for a fraction write 0.00000001"},
      {"s3_age_days < 1.5e3m",
       "'m' after 1.5e3 means 10^-3 (milli): for megabytes write 1.5e3M; for a fraction write "
       "1.5"},
      {"s3_size > 0x10m",
       "'m' after 0x10 means 10^-3 (milli): for megabytes write 0x10M; for a fraction write "
       "0.016"},
      {"s3_size > 1e300n", "'n' after 1e300 means 10^-9 (nano): for a fraction write 1e291"},
      {"s3_size > 12.50e-20u",
       "'u' after 12.50e-20 means 10^-6 (micro): for a fraction write 1.25e-25"},
      {"s3_size > 0.000m",
       "'m' after 0.000 means 10^-3 (milli): for megabytes write 0.000M; for a fraction write 0"},
      {"100m * 1000",
       "'m' after 100 means 10^-3 (milli): for megabytes write 100M; for a fraction write 0.1"},
  };
  ExpectRefused(cases);
}

// Digits inside a name or a text are no number.
TEST(NumberUnits, NamesAndTextsAreNoNumbers) {
  // The size 2500000 makes "> 1M" true and "> 2.5M" false, because it is equal and not greater.
  // The "2X" inside the key and the header name is not read as a number with a unit.
  AWS_S3_Object object = MakeObject("v2X.txt", 2500000);
  object.headers["x-amz-meta-v2X"] = "100M";
  EXPECT_EQ(condition_test::ValueOn("x_amz_meta_v2X", object), "100M");
  EXPECT_EQ(condition_test::ValueOn("x-amz-meta-v2X = \"100M\"", object), "true");
  EXPECT_EQ(condition_test::ValueOn("s3_name = \"v2X.txt\"", object), "true");
  EXPECT_EQ(condition_test::ValueOn("s3_size > 1M", object), "true");
  EXPECT_EQ(condition_test::ValueOn("s3_size > 100M", object), "false");
  EXPECT_EQ(condition_test::ValueOn("s3_size > 2.5M", object), "false");
}

TEST(NumberUnits, TheEnginesUnitsAreDecimal) {
  std::map<std::string, double> units;
  for (const EngineUnit& unit : ConditionUnits()) units[unit.identifier] = unit.factor;
  // "K" is absent, so only lower-case k is a unit, while "m" is present at 10^-3. That factor is
  // why the refusals above are needed.
  EXPECT_EQ(units["k"], 1e3);
  EXPECT_EQ(units["M"], 1e6);
  EXPECT_EQ(units["G"], 1e9);
  EXPECT_EQ(units["m"], 1e-3);
  EXPECT_EQ(units.count("K"), 0u);
}

}  // namespace

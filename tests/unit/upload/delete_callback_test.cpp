/*
 * Checks DeleteObjectCallback, which reports each deleted entry's outcome, counts done entries and
 * errors in DELETE_CALLBACK_PARMS, and returns 0 to go on or -1 to stop. Report feeds the entries
 * and results in turn, with indexes from 1, and captures what is printed. The cases cover a
 * failure within a batch, stopping on error, simulation and minimal output, entries with no
 * response, version entries, condition failures, clearing the parameters and the confirmation
 * threshold.
 */
#include "upload/delete_callback.hpp"

#include <gtest/gtest.h>

#include "s3client/result_data.hpp"
#include "s3client/s3_bucket.hpp"
#include "s3client/version_marks.hpp"
#include "shell/confirmation.hpp"

namespace {

AWS_S3_Object Entry(const std::string& key) {
  AWS_S3_Object entry;
  entry.Key = key;
  return entry;
}

// A result carrying only an HTTP status, as a plain response gives.
AWS_RESULT_DATA Outcome(int32_t status) {
  AWS_RESULT_DATA result;
  result.status_code = status;
  return result;
}

AWS_RESULT_DATA Refused() {
  AWS_RESULT_DATA result = Outcome(403);
  result.s3_error_code = "AccessDenied";
  return result;
}

// The line printed for Refused(): the status, the error code, an empty field, and a hint naming
// the credentials commands.
const std::string kRefusedText =
    "403 - AccessDenied -  - The account of the loaded credentials may not do this: the owner "
    "of the bucket or object can allow it, or set / load other credentials using commands "
    "'saveauth' or 'loadauth'";

struct Reported {
  std::string out;
  std::vector<int> answers;
};

// Reports the entries with their outcomes as one operation over 3 entries does.
Reported Report(DELETE_CALLBACK_PARMS& parms, const std::vector<AWS_S3_Object>& entries,
                const std::vector<AWS_RESULT_DATA>& outcomes, uint64_t total) {
  const AWS_S3_Bucket bucket("bkt");
  Reported run;
  testing::internal::CaptureStdout();
  // Index i + 1 gives the "(n of total)" numbers, starting at 1.
  for (size_t i = 0; i < entries.size(); ++i) {
    run.answers.push_back(
        DeleteObjectCallback(&entries[i], bucket, &outcomes[i], i + 1, total, &parms));
  }
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

}  // namespace

// The failing entry is printed as bucket/key with the result text and no count. It adds to
// errorCount and the other two add to doneCount, and each call answers 0 to go on.
TEST(DeleteCallback, ThreeObjectsOneFailing) {
  DELETE_CALLBACK_PARMS parms;
  const Reported run = Report(parms, {Entry("a"), Entry("dir/b c"), Entry("d")},
                              {Outcome(204), Refused(), Outcome(204)}, 3);
  EXPECT_EQ(run.out,
            "Deleted bkt/a (1 of 3)\n"
            "bkt/dir/b c: " +
                kRefusedText + "\n" + "Deleted bkt/d (3 of 3)\n");
  EXPECT_EQ(parms.doneCount, 2);
  EXPECT_EQ(parms.errorCount, 1);
  EXPECT_EQ(run.answers, (std::vector<int>{0, 0, 0}));
}

// With stopOnError the failing call answers -1; the success before it still answers 0.
TEST(DeleteCallback, StopOnErrorAsksToStopAfterTheFailure) {
  DELETE_CALLBACK_PARMS parms;
  parms.stopOnError = true;
  const Reported run = Report(parms, {Entry("a"), Entry("b")}, {Outcome(204), Refused()}, 2);
  EXPECT_EQ(run.answers, (std::vector<int>{0, -1}));
}

// Simulation prints "Would delete" and minimal output prints nothing, yet every case counts one
// done entry; the simulated cases pass an empty result.
TEST(DeleteCallback, SimulationAndMinimalOutput) {
  const struct {
    bool simulate;
    bool minimal;
    AWS_RESULT_DATA outcome;
    const char* expected;
  } cases[] = {
      {true, false, AWS_RESULT_DATA(), "Would delete bkt/a (1 of 1)\n"},
      {true, true, AWS_RESULT_DATA(), ""},
      {false, true, Outcome(204), ""},
      {false, false, Outcome(204), "Deleted bkt/a (1 of 1)\n"},
  };
  for (const auto& c : cases) {
    DELETE_CALLBACK_PARMS parms;
    parms.simulate = c.simulate;
    parms.minimalOutput = c.minimal;
    EXPECT_EQ(Report(parms, {Entry("a")}, {c.outcome}, 1).out, c.expected);
    EXPECT_EQ(parms.doneCount, 1);
  }
}

// A result without a status but with extra_info prints that text after "bkt/a :", even when
// minimal output hides successes.
TEST(DeleteCallback, NoResponseShowsItsTextEvenWithMinimalOutput) {
  DELETE_CALLBACK_PARMS parms;
  parms.minimalOutput = true;
  AWS_RESULT_DATA nothing_sent;
  nothing_sent.extra_info = "Nothing to do.";
  EXPECT_EQ(Report(parms, {Entry("a")}, {nothing_sent}, 1).out, "bkt/a : Nothing to do.\n");
}

// Each version entry's line carries its mark, the index in brackets for a previous version, and
// its ID; an entry that is not a version has no mark.
TEST(DeleteCallback, VersionEntriesCarryMarkAndId) {
  AWS_S3_Object latest = Entry("k");
  latest.SetVersionEntry(true);
  latest.SetIsLatest(true);
  latest.VersionId = "v2";
  AWS_S3_Object previous = Entry("k");
  previous.SetVersionEntry(true);
  previous.SetVersionIndex(2);
  previous.VersionId = "v1";
  AWS_S3_Object marker = Entry("k");
  marker.SetVersionEntry(true);
  marker.SetDeleteMarker(true);
  marker.SetIsLatest(true);
  marker.VersionId = "v3";
  DELETE_CALLBACK_PARMS parms;
  EXPECT_EQ(
      Report(parms, {marker, latest, previous}, {Outcome(204), Outcome(204), Outcome(204)}, 3).out,
      "Deleted bkt/k (delete marker) (ID:v3) (1 of 3)\n"
      "Deleted bkt/k (latest version) (ID:v2) (2 of 3)\n"
      "Deleted bkt/k (previous version) [#2] (ID:v1) (3 of 3)\n");
  EXPECT_EQ(VersionMark(Entry("plain")), "");
}

// An entry whose condition could not be evaluated is reported before any
// request, with index 0: it counts as an error, and nothing says it was deleted.
TEST(DeleteCallback, ConditionFailureCountsAnError) {
  DELETE_CALLBACK_PARMS parms;
  AWS_RESULT_DATA failure;
  failure.SetInternalError(13, "Error resolving S3 object variables in condition. x");
  const AWS_S3_Bucket bucket("bkt");
  const AWS_S3_Object entry = Entry("five");
  testing::internal::CaptureStdout();
  // Index 0 and total 0 mark a report made before any request; the answer is still 0, so the run
  // goes on.
  EXPECT_EQ(DeleteObjectCallback(&entry, bucket, &failure, 0, 0, &parms), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("bkt/five: ", 0), 0u) << out;
  EXPECT_EQ(parms.errorCount, 1);
  EXPECT_EQ(parms.doneCount, 0);
}

TEST(DeleteCallback, ClearResetsEveryField) {
  // The braces set all three flags and both counts to nonzero values, so the clear can be seen on
  // each field.
  DELETE_CALLBACK_PARMS parms{true, true, true, 4, 5};
  ClearDeleteCallbackParms(parms);
  EXPECT_FALSE(parms.simulate || parms.stopOnError || parms.minimalOutput);
  EXPECT_EQ(parms.errorCount, 0);
  EXPECT_EQ(parms.doneCount, 0);
}

// Without the flag the threshold is 0; with it, an empty, zero, negative or non-numeric value
// gives UINT64_MAX, and a number is read up to its first non-digit, so "12x" gives 12.
TEST(ConfirmThreshold, FlagForms) {
  const struct {
    bool given;
    const char* value;
    uint64_t expected;
  } cases[] = {
      {false, "", 0},   {true, "", UINT64_MAX}, {true, "0", UINT64_MAX}, {true, "abc", UINT64_MAX},
      {true, "10", 10}, {true, "12x", 12},      {true, "-1", UINT64_MAX}};
  for (const auto& c : cases) {
    EXPECT_EQ(ConfirmThreshold(c.given, c.value), c.expected) << c.value;
  }
}

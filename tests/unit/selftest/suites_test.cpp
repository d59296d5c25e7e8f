// Each suite of the test command makes its fixed number of checks, and all
// of them pass on this build.
#include <gtest/gtest.h>

#include <functional>

#include "s3client/aws_client.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/credential_suite.hpp"
#include "selftest/credential_tables.hpp"
#include "selftest/endpoint_suite.hpp"
#include "selftest/endpoint_tables.hpp"
#include "selftest/filesystem_path_suite.hpp"
#include "selftest/filesystem_path_tables.hpp"
#include "selftest/hash_signature_suite.hpp"
#include "selftest/hash_signature_tables.hpp"
#include "selftest/header_date_protocol_suite.hpp"
#include "selftest/header_date_protocol_tables.hpp"
#include "selftest/path_suite.hpp"
#include "selftest/path_tables.hpp"
#include "selftest/text_variable_suite.hpp"
#include "selftest/work_queue_tables.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

// The output of the suite, which must hold no failure line.
std::string RunCounted(const std::function<void()>& suite, int expected_checks) {
  // Resets the counters so the expected count covers only this suite, then checks the count, the
  // absence of failures and of any failure line.
  ResetTestCounters();
  testing::internal::CaptureStdout();
  suite();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(TestCounters().checks_made, expected_checks);
  EXPECT_EQ(TestCounters().checks_failed, 0) << out;
  EXPECT_EQ(out.find(" FAILED. Line: "), std::string::npos) << out;
  return out;
}

// Each table row is its own check, so these sizes underlie the suite totals below.
TEST(SelfTestTables, HoldEveryRowRepeatsIncluded) {
  EXPECT_EQ(ForwardSlashResolveRows().size(), 40u);
  EXPECT_EQ(BackslashResolveRows().size(), 45u);
  EXPECT_EQ(AppendPathRows().size(), 43u);
  EXPECT_EQ(MergeS3Rows().size(), 13u);
  EXPECT_EQ(SubtractPathRows().size(), 8u);
  EXPECT_EQ(RegionRows().size(), 16u);
  EXPECT_EQ(BackblazeRows().size(), 13u);
  EXPECT_EQ(FilesystemPathRows().size(), 12u);
  EXPECT_EQ(TextVariableCases().size(), 28u);
  EXPECT_EQ(CredentialStages().size(), 6u);
  EXPECT_EQ(DigestRows().size(), 6u);
  EXPECT_EQ(HmacRows().size(), 6u);
  EXPECT_EQ(SignatureRows().size(), 12u);
  EXPECT_EQ(CommaValueRows().size(), 12u);
  EXPECT_EQ(HttpDateRows().size(), 12u);
  EXPECT_EQ(ProtocolRows().size(), 8u);
  EXPECT_EQ(ThreadQueueRows().size(), 3u);
  EXPECT_EQ(S3QueueRuns().size(), 9u);
  // Repeated rows stay checks of their own.
  EXPECT_STREQ(ForwardSlashResolveRows()[31].input, ForwardSlashResolveRows()[36].input);
  // Identical inputs in different rows stay separate, so a repeat is not merged away.
  EXPECT_STREQ(BackslashResolveRows()[22].input, BackslashResolveRows()[23].input);
  EXPECT_STREQ(AppendPathRows()[16].tail, AppendPathRows()[17].tail);
  EXPECT_EQ(SignatureRows()[2].expected, SignatureRows()[3].expected);
}

// Line numbers must rise strictly so each failure line points at one row only.
TEST(SelfTestTables, EveryRowHasALineOfItsOwn) {
  int previous = 0;
  for (const ResolvePathRow& row : ForwardSlashResolveRows()) {
    EXPECT_GT(row.line, previous);
    previous = row.line;
  }
  previous = 0;
  for (const TextVariableCase& row : TextVariableCases()) {
    EXPECT_GT(row.line, previous);
    previous = row.line;
  }
}

// One check per row of five tables: 40 + 45 + 43 + 13 + 8 = 149.
TEST(SelfTestSuites, PathSectionsMake149Checks) {
  EXPECT_EQ(RunCounted(TestPathFunctions, 149),
            "Testing relative folder forward slash ... \n"
            "Testing relative folder backslash ... \n"
            "Testing append path ... \n"
            "Testing merge S3 components... \n"
            "Testing CalcSubPath ... \n");
}

// One check per row: 12 comma-value rows + 12 date rows + 8 protocol rows = 32.
TEST(SelfTestSuites, HeaderDateAndProtocolSectionsMake32Checks) {
  EXPECT_EQ(RunCounted(TestHeaderDateProtocol, 32),
            "Testing ExtractValueFromCommaSeparatedString ... \n"
            "HTTP_Date_2_PTime and PTime_2_HTTP_Date ... \n"
            "NormalizeProtocol function ... \n");
}

// 16 region rows plus 13 rows of the second endpoint table give 29.
TEST(SelfTestSuites, EndpointSuiteMakes29Checks) {
  EXPECT_EQ(RunCounted(TestRegionFromEndPoint, 29), "Testing Region From Endpoint ...\n");
}

TEST(SelfTestSuites, FilesystemPathSuiteMakes99Checks) {
  EXPECT_EQ(RunCounted(TestBoostPath, 99), "");
}

// The 28 cases make 70 checks, with some cases making more than one check.
TEST(SelfTestSuites, TextVariableSuiteMakes70Checks) {
  EXPECT_EQ(RunCounted(TestSolveTextVariables, 70), "");
}

// One check per row: 6 digests + 6 HMACs + 12 signatures = 24.
TEST(SelfTestSuites, HashAndSignatureSuiteMakes24Checks) {
  EXPECT_EQ(RunCounted(TestHashAndSignature, 24),
            "Testing MD5 ...\n"
            "Testing SHA256 ...\n"
            "Testing HMAC SHA256 ...\n"
            "Testing AWS V4 signature ... \n");
}

// A fresh temporary home gives the suite its own store, so the credential checks do not touch the
// user's.
TEST(SelfTestSuites, CredentialSuiteMakes21Checks) {
  test_support::TempHome home;
  AWS aws("", "", "");
  EXPECT_EQ(RunCounted([&aws] { TestAuthRegistry(aws); }, 21), "");
}

TEST(SelfTestSuites, AFailedRowReportsItsOwnLine) {
  // A case whose variable happens to exist in the environment fails with
  // the three lines of its own row, and the suite goes on to its end.
  setenv("NONEXISTANT", "x", 1);
  // With the variable set, that row's three checks fail, while checks_made still reaches 70
  // because the suite does not stop at a failure.
  ResetTestCounters();
  testing::internal::CaptureStdout();
  TestSolveTextVariables();
  const std::string out = testing::internal::GetCapturedStdout();
  unsetenv("NONEXISTANT");
  int line = 0;
  for (const TextVariableCase& row : TextVariableCases()) {
    // The expected line is taken from the table, so the check follows the row wherever it stands.
    if (std::string(row.input) == "<*nonexistant*>") line = row.line;
  }
  const std::string at = " FAILED. Line: " + std::to_string(line) + "\n";
  EXPECT_EQ(out, "SolveTextVariables(\"<*nonexistant*>\", &result, &error, &t) == PSFC_ERRORS" +
                     at + "result == \"<*nonexistant*>\"" + at + "error.empty() == false" + at);
  EXPECT_EQ(TestCounters().checks_made, 70);
  EXPECT_EQ(TestCounters().checks_failed, 3);
}

}  // namespace

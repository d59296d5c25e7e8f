/*
 * Runs the self-test suites and turns their outcome into the command's status. Command_test first
 * resets the shared check counters, then runs the counted suites through RunSuite and prints the
 * totals. After that it runs the expression testers and, unless -nc was given, the work-queue
 * suite; both of these run after the totals are printed. The status is success only when every
 * suite ran, no check failed and the expression testers passed.
 */
#include "commands/test.hpp"

#include <exception>
#include <string>

#include "platform/console_print.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/credential_suite.hpp"
#include "selftest/endpoint_suite.hpp"
#include "selftest/expression_testers.hpp"
#include "selftest/file_name_suite.hpp"
#include "selftest/filesystem_path_suite.hpp"
#include "selftest/hash_signature_suite.hpp"
#include "selftest/header_date_protocol_suite.hpp"
#include "selftest/path_suite.hpp"
#include "selftest/text_variable_suite.hpp"
#include "selftest/work_queue_suite.hpp"
#include "shell/console_colors.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"

namespace {

void PrintLine(const char* text) {
  platform::ConsolePrintf("%S\n", text);
}

void PrintError(const std::string& text) {
  ConsoleColorGuard red(platform::kColorBrightRed);
  platform::ConsolePrintf("ERROR: %S\n", text.c_str());
}

// Runs one suite; an exception from a function under test ends that suite
// only, is reported and fails the command.
template <typename Suite>
bool RunSuite(Suite suite) {
  try {
    suite();
    return true;
  } catch (const std::exception& error) {
    PrintError(std::string("self-test stopped by an exception: ") + error.what());
    return false;
  }
}

// Steps that count into the totals printed by the summary.
bool RunCountedSuites(AWS& aws) {
  bool ran = RunSuite(TestHashAndSignature);
  // RunSuite is called before "&& ran" so that each suite still runs after an earlier one failed;
  // the reverse order would skip the rest.
  ran = RunSuite(TestRegionFromEndPoint) && ran;
  ran = RunSuite(TestPathFunctions) && ran;
  ran = RunSuite(TestHeaderDateProtocol) && ran;
  PrintLine("Checking BOOST path decomposition ... ");
  ran = RunSuite(TestBoostPath) && ran;
  PrintLine("Testing SolveTextVariables ... ");
  ran = RunSuite(TestSolveTextVariables) && ran;
  PrintLine("Testing make temp file names ... ");
  ran = RunSuite(TestFileNameHelpers) && ran;
  PrintLine("Testing Load / Save auth ... ");
  // The lambda adapts the suite that needs the AWS object to RunSuite's call with no arguments.
  ran = RunSuite([&aws] { TestAuthRegistry(aws); }) && ran;
  return ran;
}

void PrintSummary() {
  platform::ConsolePrintf("\nTests: %d\nFailed Tests: %d\n\n", TestCounters().checks_made,
                          TestCounters().checks_failed);
  PrintLine("------------------------------------------");
}

}  // namespace

void Help_test() {
  PrintCommandHelp(
      "test", "  (run the program's self-tests)",
      {"::        test [-nc] [-bucket:BUCKET]",
       "::", "::    Checks the program's own functions and prints the totals; the status",
       "::    is 1 when a check fails.", "::    -nc             leave the work-queue checks out",
       "::    -bucket:BUCKET  also run the work-queue checks against S3: they read the",
       "::                    metadata and ACL of BUCKET/test.txt and change nothing"});
}

int Command_test(CommandArgs args, AWS& aws, int*) {
  // Only the exact "-nc" right after the command word leaves the work queues out.
  const bool connection_tests = !IsExactFlagAt(args, 1, "nc");
  std::string bucket;
  // A "-bucket:" with nothing after it is refused. Without the flag, the bucket stays empty and is
  // passed that way to the work-queue suite.
  if (HasOption(args, "bucket", &bucket) && bucket.empty()) {
    PrintError("-bucket: needs the name of a bucket, as in test -bucket:NAME");
    return kStatusFailure;
  }
  if (!connection_tests) PrintLine("Test excludes S3 connection tests.");
  // The counters start from zero so that the summary covers only this run.
  ResetTestCounters();
  PrintLine("Testing started... ");
  bool ran = RunCountedSuites(aws);
  PrintSummary();
  PrintLine("Testing expression parser (muParserX) ... ");
  const ExpressionTestOutcome expressions = RunExpressionTesters();
  // An internal error from the expression testers ends the command at once, so the work-queue
  // suite does not run.
  if (expressions == ExpressionTestOutcome::kInternalError) return kStatusFailure;
  if (connection_tests) ran = RunSuite([&aws, &bucket] { TestThreadQueue(aws, bucket); }) && ran;
  const bool passed =
      ran && TestCounters().checks_failed == 0 && expressions == ExpressionTestOutcome::kPassed;
  return passed ? kStatusSuccess : kStatusFailure;
}

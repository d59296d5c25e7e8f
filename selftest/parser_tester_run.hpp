/*
 * Holds the body of the RunList template, which both tester sources include. It runs the suites in
 * order and adds up their error counts. It ends the tester through Abort on any exception, then
 * prints one summary line.
 */
#pragma once
#include <muparserx/mpError.h>

#include <exception>
#include <vector>

#include "platform/console_print.hpp"
#include "selftest/expression_check.hpp"
#include "selftest/parser_tester_tamb.hpp"

template <typename Tester>
int CParserTesterTamb::RunList(const std::vector<int (*)(Tester&)>& tests, Tester& tester) {
  int errors = 0;
  for (const auto test : tests) {
    try {
      errors += test(tester);
    } catch (const mup::ParserError& error) {
      platform::ConsolePrintf("%S\n%S\n", error.GetMsg().c_str(), error.GetToken().c_str());
      // Abort throws from inside this handler, so its exception leaves RunList; the remaining
      // suites and the summary are skipped.
      Abort();
    } catch (const std::exception& error) {
      platform::ConsolePrintf("%S\n", error.what());
      Abort();
    } catch (...) {
      platform::ConsolePrintf("Internal error");
      Abort();
    }
  }
  if (errors == 0) {
    platform::ConsolePrintf("Test passed (%d expressions)\n", ExpressionCounter());
  } else {
    platform::ConsolePrintf("Test failed with %d errors (%d expressions)\n", errors,
                            ExpressionCounter());
  }
  // Zeroed after the summary so that the base suites, which CParserTesterS3::Run starts next,
  // count only their own expressions.
  ExpressionCounter() = 0;
  return errors;
}

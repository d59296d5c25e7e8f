#pragma once
#include <muparserx/mpValue.h>

#include <string>
#include <vector>

#include "selftest/parser_tester_tamb.hpp"

class CParserS3;

// The tester of the program's own expression functions: runs its suites on
// a condition parser, expressions as written, prints its summary and then
// runs the date/time suite of its base once more.
class CParserTesterS3 : public CParserTesterTamb {
 public:
  using S3TestFunction = int (*)(CParserTesterS3& tester);

  CParserTesterS3();

  void AddTest(S3TestFunction test) { tests_.push_back(test); }
  // The own suites with their summary, then the base suites with theirs;
  // returns the errors of both.
  int Run() override;

  // 0 when the expression, as written, behaved as required, else 1.
  static int EqnTest(const std::string& expression, mup::Value expected, bool pass,
                     CParserS3& parser);
  static bool EqnTestCompare(const mup::IValue& expected, const mup::IValue& result);

  static int TestS3Functions(CParserTesterS3& tester);

 private:
  std::vector<S3TestFunction> tests_;
};

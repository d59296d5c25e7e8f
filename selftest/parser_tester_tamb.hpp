#pragma once
#include <muparserx/mpValue.h>

#include <string>
#include <vector>

class ParserTamb;

// Thrown by CParserTesterTamb::Abort after it printed its line: a tester
// that cannot run its suites ends the expression tests, and the test
// command skips what is left.
struct ExpressionTesterAborted {};

// The tester of the date/time and system package: runs its suites on a
// ParserTamb, each expression lower-cased first, and prints one summary.
class CParserTesterTamb {
 public:
  using TestFunction = int (*)(CParserTesterTamb& tester);

  CParserTesterTamb();
  virtual ~CParserTesterTamb() = default;
  CParserTesterTamb(const CParserTesterTamb&) = delete;
  CParserTesterTamb& operator=(const CParserTesterTamb&) = delete;

  // Runs the suites of the list and prints "Test passed (N expressions)" or
  // "Test failed with E errors (N expressions)"; returns E.
  virtual int Run();

  // 0 when the expression, lower-cased, behaved as required, else 1.
  static int EqnTest(const std::string& expression, mup::Value expected, bool pass,
                     ParserTamb& parser);
  static bool EqnTestCompare(const mup::IValue& expected, const mup::IValue& result);
  static void PrintSuiteResult(int errors);
  // Prints "Test failed (internal error in test class)" and throws
  // ExpressionTesterAborted: no key is waited for and the program goes on.
  [[noreturn]] static void Abort();

  static int TestDateTime(CParserTesterTamb& tester);
  static int TestIsOneOf(ParserTamb& parser, bool listed);

 protected:
  // Runs each suite, ending the tester through Abort when one throws, then
  // prints the summary and sets the expression counter to 0.
  template <typename Tester>
  static int RunList(const std::vector<int (*)(Tester&)>& tests, Tester& tester);

 private:
  std::vector<TestFunction> tests_;
};

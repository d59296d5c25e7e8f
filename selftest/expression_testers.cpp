#include "selftest/expression_testers.hpp"

#include "selftest/parser_tester_s3.hpp"
#include "selftest/parser_tester_tamb.hpp"

ExpressionTestOutcome RunExpressionTesters() {
  try {
    CParserTesterTamb tamb;
    int errors = tamb.Run();
    CParserTesterS3 s3;
    errors += s3.Run();
    return errors == 0 ? ExpressionTestOutcome::kPassed : ExpressionTestOutcome::kFailed;
  } catch (const ExpressionTesterAborted&) {
    return ExpressionTestOutcome::kInternalError;
  }
}

#pragma once

enum class ExpressionTestOutcome {
  kPassed,
  kFailed,         // at least one expression did not behave as required
  kInternalError,  // a tester could not run its suites: the command stops
};

// Builds and runs the tester of the date/time and system package and then
// the tester of the program's own expression functions; they print their
// own results and keep their own counts.
ExpressionTestOutcome RunExpressionTesters();

#include "selftest/text_variable_suite.hpp"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <ctime>

#include "platform/system_names.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/source_literal.hpp"
#include "shell/text_variables.hpp"

namespace {

namespace pt = boost::posix_time;

const char* CodeName(int code) {
  switch (code) {
    case PSFC_OK:
      return "PSFC_OK";
    case PSFC_ERRORS:
      return "PSFC_ERRORS";
    default:
      return "PSFC_NOPARMS";
  }
}

const char* TimeArgument(CaseTime time) {
  switch (time) {
    case CaseTime::kNull:
      return "NULL";
    case CaseTime::kInvalid:
      return "&invalid";
    default:
      return "&t";
  }
}

std::string ResultLabel(const TextVariableCase& test_case) {
  switch (test_case.result) {
    case CaseResult::kTimeText:
      return "result == ts";
    case CaseResult::kIsoOfTime:
      return "result == to_iso_string(t)";
    case CaseResult::kText:
      return "result == " + SourceLiteral(test_case.expected);
    case CaseResult::kInput:
      return "result == " + SourceLiteral(test_case.input);
    case CaseResult::kUserAndComputer:
      return "UTF8ToWide(result) == strUser + strComputer";
  }
  return {};
}

// The user and computer names as the variables read them; empty when unreadable.
std::string UserAndComputer() {
  return platform::UserName().value_or("") + platform::ComputerName().value_or("");
}

std::string ExpectedResult(const TextVariableCase& test_case, const pt::ptime& time) {
  switch (test_case.result) {
    case CaseResult::kTimeText:
      return test_case.iso_time;
    case CaseResult::kIsoOfTime:
      return pt::to_iso_string(time);
    case CaseResult::kText:
      return test_case.expected;
    case CaseResult::kInput:
      return test_case.input;
    case CaseResult::kUserAndComputer:
      return UserAndComputer();
  }
  return {};
}

void CheckError(const TextVariableCase& test_case, const std::string& error) {
  switch (test_case.error) {
    case CaseError::kNotChecked:
      break;
    case CaseError::kEmpty:
      TestCheck(error.empty(), "error.empty() == true", test_case.line);
      break;
    case CaseError::kNotEmpty:
      TestCheck(!error.empty(), "error.empty() == false", test_case.line);
      break;
    case CaseError::kText:
      TestCheck(error == test_case.expected, "error == " + SourceLiteral(test_case.expected),
                test_case.line);
      break;
  }
}

}  // namespace

TextVariableOutcome SolveTextVariableCase(const TextVariableCase& test_case) {
  pt::ptime time(pt::not_a_date_time);
  std::tm parts{};  // all zero: day 0 of a month, no valid date
  const std::tm* given = &parts;
  switch (test_case.time) {
    case CaseTime::kIsoText:
      time = pt::from_iso_string(test_case.iso_time);
      parts = pt::to_tm(time);
      break;
    case CaseTime::kNow:
      time = pt::second_clock::local_time();
      parts = pt::to_tm(time);
      break;
    case CaseTime::kNull:
      given = nullptr;
      break;
    case CaseTime::kInvalid:
      break;
  }
  TextVariableOutcome outcome;
  outcome.code = SolveTextVariables(test_case.input, &outcome.result, &outcome.error, given);
  outcome.expected_result = ExpectedResult(test_case, time);
  return outcome;
}

void TestSolveTextVariables() {
  for (const TextVariableCase& test_case : TextVariableCases()) {
    const TextVariableOutcome outcome = SolveTextVariableCase(test_case);
    TestCheck(outcome.code == test_case.code,
              "SolveTextVariables(" + SourceLiteral(test_case.input) + ", &result, &error, " +
                  TimeArgument(test_case.time) + ") == " + CodeName(test_case.code),
              test_case.line);
    TestCheck(outcome.result == outcome.expected_result, ResultLabel(test_case), test_case.line);
    CheckError(test_case, outcome.error);
  }
}

#pragma once
#include <string>

#include "selftest/text_variable_tables.hpp"

// What SolveTextVariables gave for one case, and the result it should give.
struct TextVariableOutcome {
  int code = -1;
  std::string result;
  std::string error;
  std::string expected_result;
};

TextVariableOutcome SolveTextVariableCase(const TextVariableCase& test_case);

// The text-variable cases in order (70 checks); prints nothing of its own.
void TestSolveTextVariables();

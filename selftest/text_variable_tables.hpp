#pragma once
#include <span>

// The fixed cases of the text-variable checks, each with the source line it
// is written on.

enum class CaseTime {
  kIsoText,  // the time read from the case's ISO text ("20020131T230959")
  kNow,      // the local time now, at second resolution
  kNull,     // no time given: the call takes the local time itself
  kInvalid,  // a calendar record that holds no valid date
};

enum class CaseResult {
  kTimeText,         // the ISO text the time was read from
  kIsoOfTime,        // the ISO text of the time
  kText,             // the expected text of the case
  kInput,            // the input, unchanged
  kUserAndComputer,  // the user name followed by the computer name
};

enum class CaseError {
  kNotChecked,
  kEmpty,
  kNotEmpty,
  kText,  // exactly the expected error text
};

struct TextVariableCase {
  CaseTime time;
  const char* iso_time;  // for kIsoText
  const char* input;
  int code;  // PSFC_OK, PSFC_ERRORS or PSFC_NOPARMS
  CaseResult result;
  const char* expected;  // for CaseResult::kText and CaseError::kText
  CaseError error;
  int line;
};

// The 28 cases in order (70 checks: code and result, and the error from
// case 15 on).
std::span<const TextVariableCase> TextVariableCases();

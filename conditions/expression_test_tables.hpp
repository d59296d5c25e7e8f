#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The expressions of the expression self-test, with what each must give.
// The date/time rows run on the test parser (lower-cased first), the
// function rows on a condition evaluator (as written).

// What the test parser's date and time constants are set from before a row.
enum class DateTimeDefinition {
  kKeep,          // the constants of the rows before
  kDateText,      // a date text (YYYYMMDD), no date-time text
  kDateTimeText,  // a date-time text (YYYYMMDDTHHMMSS), no date text
  kNeitherText,   // neither: the current local time
};

enum class ExpectedKind {
  kToday,        // a text: today's local date, YYYY-MM-DD
  kDefinedTime,  // a text: the time the last definition returned
  kInteger,
  kText,
  kBoolean,
};

struct DateTimeTestRow {
  int number;
  DateTimeDefinition definition;
  std::string definition_text;
  std::string expression;
  ExpectedKind expected_kind;
  int64_t expected_integer;
  std::string expected_text;
  bool expected_boolean;
  bool must_equal;  // false: the result must differ from the expected value
};

// The 51 rows of the date/time suite, in order.
const std::vector<DateTimeTestRow>& DateTimeTestRows();

// Patterns tried as  "<pattern>" isoneof running_processes  and with
// isnotoneof, once with an empty process list and once with the list
// ProcessTestNames(). listed_decides: isoneof gives whether the names are
// listed (isnotoneof the opposite); otherwise isoneof is false and
// isnotoneof true whatever the list.
struct ProcessPatternRow {
  int number;
  std::string pattern;
  bool listed_decides;
};

const std::vector<ProcessPatternRow>& ProcessPatternRows();
const std::vector<std::string>& ProcessTestNames();

// The rows of the function suite. Each is evaluated and compared with the
// boolean expected; pass says whether the comparison must hold.
struct FunctionTestRow {
  int number;
  std::string expression;
  bool expected;
  bool pass;
};

// The 59 rows of the function suite, in order. Rows 57 to 59 pass only when
// the environment's user name, lower-cased, is "administrator".
const std::vector<FunctionTestRow>& FunctionTestRows();

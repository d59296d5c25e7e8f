/*
 * Builds the expected-value tables of the expression self-test, each once on its first use. The
 * date/time rows form a sequence: a kKeep row reads the constants set by the last row that defined
 * them, so the rows must stay in their order. The helpers below fill the fields that each kind of
 * row leaves unused with zeros, empty texts and false.
 */
#include "conditions/expression_test_tables.hpp"

namespace {

using D = DateTimeDefinition;
using E = ExpectedKind;

// The expression "date" is compared with today's local date; with must_equal false, it must differ
// from it.
DateTimeTestRow Today(int number, D definition, const std::string& text, bool must_equal = true) {
  return {number, definition, text, "date", E::kToday, 0, "", false, must_equal};
}

DateTimeTestRow Integer(int number, D definition, const std::string& text,
                        const std::string& expression, int64_t expected, bool must_equal = true) {
  return {number, definition, text, expression, E::kInteger, expected, "", false, must_equal};
}

DateTimeTestRow Boolean(int number, const std::string& expression, bool expected) {
  return {number, D::kKeep, "", expression, E::kBoolean, 0, "", expected, true};
}

DateTimeTestRow Text(int number, const std::string& expression, const std::string& expected) {
  return {number, D::kKeep, "", expression, E::kText, 0, expected, false, true};
}

DateTimeTestRow DefinedTime(int number, D definition, const std::string& text) {
  return {number, definition, text, "time", E::kDefinedTime, 0, "", false, true};
}

// Eight groups of true,true,false joined by commas give 24 values ending in false, which row 36
// expects because the engine gives the last of line-separated values.
std::string RepeatedBooleanList() {
  std::string list;
  for (int i = 0; i < 8; ++i) list += (i == 0 ? "" : ",") + std::string("true,true,false");
  return list;
}

// Rows 1 to 7 give date texts that are too short, empty or out of range (month 22) and expect
// today's date; row 8 defines neither text. Rows 9 to 13 then read 2012-01-01: row 12 requires the
// year to differ from 2000 and row 13 requires the date to differ from today.
std::vector<DateTimeTestRow> MakeDateTimeRows() {
  // Rows 21 to 38 read 2012-12-12, a Wednesday: dayofweek is 3, dayofyear is 335 days before
  // December plus 12, which makes 347, 3*3 is 9, 12%5 is 2 and 0/12 is 0. Rows 14 to 18 mix letter
  // case in keywords and names, which works because these rows are lower-cased first. Row 19
  // compares the integer day with a text and expects false. Rows 33 to 37 are comma lists whose
  // last value decides. Rows 46 to 51 take whatever time the definition returned, invalid texts
  // included (second 88, day 32).
  return {
      Today(1, D::kDateText, "201"),
      Today(2, D::kDateText, "-"),
      Today(3, D::kDateText, ""),
      Today(4, D::kDateText, "20122222"),
      Today(5, D::kDateText, "202002"),
      Today(6, D::kDateText, "2020"),
      Today(7, D::kDateText, "2012"),
      Today(8, D::kNeitherText, ""),
      Integer(9, D::kDateText, "20120101", "day", 1),
      Integer(10, D::kKeep, "", "month", 1),
      Integer(11, D::kKeep, "", "year", 2012),
      Integer(12, D::kKeep, "", "year", 2000, false),
      Today(13, D::kKeep, "", false),
      Boolean(14, "day >= 01 AND day <= 01", true),
      Boolean(15, "day >= 01 and day <= 01 OR FALSE", true),
      Boolean(16, "day >= 01 and day <= 01 AnD FalsE", false),
      Boolean(17, "day > 1 or month < 1", false),
      Boolean(18, "daY <> 1 or Month <> 2", true),
      Boolean(19, "daY = \"1\"", false),
      Text(20, "date", "2012-01-01"),
      Integer(21, D::kDateText, "20121212", "dayofweek", 3),
      Integer(22, D::kKeep, "", "dayofyear", 347),
      Integer(23, D::kKeep, "", "weeknumber", 50),
      Integer(24, D::kKeep, "", "dayofweek*3", 9),
      Integer(25, D::kKeep, "", "day%2", 0),
      Integer(26, D::kKeep, "", "day%3", 0),
      Integer(27, D::kKeep, "", "day%4", 0),
      Integer(28, D::kKeep, "", "day%5", 2),
      Integer(29, D::kKeep, "", "0/day", 0),
      Boolean(30, "day = day", true),
      Boolean(31, "day<day", false),
      Boolean(32, "day==day", true),
      Integer(33, D::kKeep, "", "day!=day,0", 0),
      Boolean(34, "day!=day,false", false),
      Boolean(35, "day!=day,true", true),
      Boolean(36, RepeatedBooleanList(), false),
      Boolean(37, std::string(97, ' ') + "false" + std::string(25, ' '), false),
      Integer(38, D::kKeep, "", "-day", -12),
      Integer(39, D::kDateTimeText, "20020131T235958", "hour", 23),
      Integer(40, D::kKeep, "", "minute", 59),
      Integer(41, D::kKeep, "", "second", 58),
      Integer(42, D::kKeep, "", "day", 31),
      Integer(43, D::kKeep, "", "month", 1),
      Integer(44, D::kKeep, "", "year", 2002),
      Text(45, "time", "2002-01-31T23:59:58"),
      DefinedTime(46, D::kKeep, ""),
      DefinedTime(47, D::kDateTimeText, "201"),
      DefinedTime(48, D::kDateTimeText, "20020131T235988"),
      DefinedTime(49, D::kDateTimeText, "20020131235988"),
      DefinedTime(50, D::kDateTimeText, "20020132T235908"),
      DefinedTime(51, D::kNeitherText, ""),
  };
}

// A row whose expression must evaluate to true.
FunctionTestRow Holds(int number, const std::string& expression) {
  return {number, expression, true, true};
}

// A row whose expression must evaluate to false.
FunctionTestRow Fails(int number, const std::string& expression) {
  return {number, expression, false, true};
}

std::vector<FunctionTestRow> MakeFunctionRows() {
  // Blanks surround the key, the equals sign and the value; rows 45 and 46 both use this text.
  const std::string row45 =
      "extract_value(\"   max-age   =         2000         \", \"max-age\") = 2000";
  // The mid rows (20 to 31) fix its rules on "max-age=2000", which has 12 characters. Positions
  // count from 1, so position 9 is the "2"; a length of 0 means to the end; a start below 1 reads
  // as 1; a start past the end gives "". The value function reads leading digits (111111a gives
  // 111111) and gives 0 for an empty text. Extract is case-sensitive unless the pattern says (?i),
  // so row 38 fails. Extract_value ignores case and blanks and takes the first key (row 52 gives
  // 30). It gives 0 when the key is missing or its first value is empty (rows 48 and 54).
  return {
      Holds(1, "\"tarvel\" regex_matches \".*\""),
      Holds(2, "\"tarvel\" regex_matches \"t.*\""),
      Fails(3, "\"tarvel\" regex_matches \"T.*\""),
      Holds(4, "\"Tarvel\" regex_matches \"(?i)t.*\""),
      Holds(5, "\"tarvel\" regex_matches \"(?i)TaRV.*\""),
      Holds(6, "\"tarvel\" regex_matches \"(T|N|t).*\""),
      Fails(7, "\"tarvel\" regex_matches \"(T|N|A).*\""),
      Holds(8, "\"tarvel\" regex_matches \"(?i)(T|N|A).*\""),
      Holds(9, "concat(\"tarvel\", \"kerdo\") = \"tarvelkerdo\""),
      Holds(10, "concat(concat(\"tarvel\", \"kerdo\"), \" KERDO\") = \"tarvelkerdo KERDO\""),
      Holds(11, "concat(\"tarvel\", \"\") = \"tarvel\""),
      Holds(12, "concat(\"tarvel\", to_lower(\"A\")) = \"tarvela\""),
      Holds(13, "is_lowercase(\"tarvel\")"),
      Fails(14, "is_lowercase(\"Tarvel\")"),
      // The one row written as "must not equal true".
      {15, "is_lowercase(\"taRvel\")", true, false},
      Fails(16, "is_lowercase(\"M \")"),
      Fails(17, "is_lowercase(\"Å \")"),
      Holds(18,
            "is_lowercase(\"à á â ã ä å æ ç è é ê ë ì í î ï ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ\")"),
      Holds(19, "concat(concat(2014, pad(1, 2, \"0\")), pad(10, 2, \"0\")) = \"20140110\""),
      Holds(20, "mid(\"max-age=2000\",9,0) = \"2000\""),
      Holds(21, "mid(\"max-age=2000\",1,1) = \"m\""),
      Holds(22, "mid(\"max-age=2000\",-1,1) = \"m\""),
      Holds(23, "mid(\"max-age=2000\",200,1) = \"\""),
      Holds(24, "mid(\"max-age=2000\",12,1) = \"0\""),
      Holds(25, "mid(\"max-age=2000\",11,2) = \"00\""),
      Holds(26, "mid(\"max-age=2000\",13,2) = \"\""),
      Holds(27, "mid(\"max-age=2000\",1,0) = \"max-age=2000\""),
      Holds(28, "mid(\"max-age=2000\",1,100) = \"max-age=2000\""),
      Holds(29, "mid(\"\",1,1) = \"\""),
      Holds(30, "mid(\"\",0,1) = \"\""),
      Holds(31, "mid(\"\",0,0) = \"\""),
      Holds(32, "value(\"2000\") = 2000"),
      Holds(33, "value(mid(\"max-age=2000\",9,0)) > 1999"),
      Holds(34, "value(\"\") = 0"),
      Holds(35, "value(\"111111\") = 111111"),
      Holds(36, "value(\"111111a\") = 111111"),
      Holds(37, "extract(\"max-age=2000\", \"max-age *= *(.*)\") = \"2000\""),
      Fails(38, "value(extract(\"Max-age=2000\", \"max-age *= *(.*)\")) = 2000"),
      Holds(39, "extract(\"Max-age=2000\", \"(?i)max-age *= *(.*)(?-i)\") = \"2000\""),
      Holds(40, "extract(\"Max-age=2000\", \"(?i)max-age *= *(.*)(?*****)*^\") = \"\""),
      Holds(41, "extract_value(\"max-age=2000\", \"max-age\") = 2000"),
      Holds(42, "extract_value(\"MAX-age=2000\", \"max-age\") = 2000"),
      Holds(43, "extract_value(\"max-agE=2000\", \"Max-Age\") = 2000"),
      Holds(44, "extract_value(\" max-age = 2000 \", \"max-age\") = 2000"),
      Holds(45, row45),
      Holds(46, row45),
      Holds(47, "extract_value(\"   maX-age   =         2000 -\", \"max-Age\") = 2000"),
      Holds(48, "extract_value(\"max-age=2000\", \"expire\") = 0"),
      Holds(49, "extract_value(\"private, max-age=20, no-cache\", \"max-age\") = 20"),
      Holds(50, "extract_value(\"max-age=20, no-cache\", \"max-age\") = 20"),
      Holds(51, "extract_value(\"private, max-age=20\", \"max-age\") = 20"),
      Holds(52, "extract_value(\"max-age=30, max-age=20\", \"max-age\") = 30"),
      Holds(53, "extract_value(\"private max-age, max-age =  21, no-cache=22\", \"max-age\") = 21"),
      Holds(54, "extract_value(\",,,, max-age=   ,max-AGE =21, no-cache=22\", \"max-age\") = 0"),
      Holds(55, "extract_value(\",,,, max-age=   ,max-AGE,,=,,21, no-cache=22\", \"max-age\") = 0"),
      Holds(56, "get_env(\"notexistingvariable\") = 0"),
      Holds(57, "get_env(\"username\") = \"administrator\""),
      Holds(58, "get_env(\"USERname\") = \"administrator\""),
      Holds(59, "get_env(\"USERNAME\") = \"administrator\""),
  };
}

}  // namespace

const std::vector<DateTimeTestRow>& DateTimeTestRows() {
  // Built on the first call and kept for the life of the program; callers hold a reference.
  static const std::vector<DateTimeTestRow> rows = MakeDateTimeRows();
  return rows;
}

const std::vector<ProcessPatternRow>& ProcessPatternRows() {
  // Patterns ending in .exe or .*, and patterns of stars alone, match the listed name written here
  // with one capital, so the match ignores case. A pattern without the extension part, an empty
  // pattern and a blank pattern leave isoneof false whatever the list.
  static const std::vector<ProcessPatternRow> rows = {
      {1, "tamBerlyn.exe", true},
      {2, "tamBerlyn.*", true},
      {3, "*tamBerlyn.*", true},
      {4, "*tamBerlyn.exe", true},
      {5, "*tamBerlyn", false},
      {6, "**tamBerlyn", false},
      {7, "", false},
      {8, " ", false},
      {9, "*", true},
      {10, "*.*", true},
      {11, "**", true},
  };
  return rows;
}

const std::vector<std::string>& ProcessTestNames() {
  static const std::vector<std::string> names = {"tamberlyn.exe", "vandrel.exe"};
  return names;
}

const std::vector<FunctionTestRow>& FunctionTestRows() {
  static const std::vector<FunctionTestRow> rows = MakeFunctionRows();
  return rows;
}

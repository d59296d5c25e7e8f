#include "shell/text_variables.hpp"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "platform/system_names.hpp"

namespace {

std::tm TimeOf(const char* iso) {
  return boost::posix_time::to_tm(boost::posix_time::from_iso_string(iso));
}

struct Outcome {
  int code;
  std::string result;
  std::string error;
};

Outcome Solve(const std::string& text, const std::tm* time) {
  Outcome out{-1, "stale", "stale"};
  out.code = SolveTextVariables(text, &out.result, &out.error, time);
  return out;
}

const char* const kAllParts = "<*year*><*month*><*day*>T<*hour*><*minute*><*second*>";

TEST(SolveTextVariables, DateAndTimeVariables) {
  struct Case {
    const char* time;
    const char* input;
    const char* result;
  };
  const Case cases[] = {
      {"20020131T230959", kAllParts, "20020131T230959"},
      {"20020131T230959", "<*Year*><*month*><*DAY*>T<*HOUR*><*MinutE*><*Second*>",
       "20020131T230959"},
      {"19300101T030905", kAllParts, "19300101T030905"},
      {"19001231T121001", kAllParts, "19001231T121001"},
      {"29000101T030905", kAllParts, "29000101T030905"},
      {"20130531T230959", "<*time*>", "20130531T230959"},
      {"20130531T230959", "<*date*>", "20130531"},
      {"20130531T230959", "<*dayofweek*>", "5"},
      {"20130531T230959", "<*dayofyear*>", "151"},
      {"20130531T230959", "<*weeknumber*>", "22"},
      {"20130109T230959", "<*dayofweek*>", "3"},
      {"20130109T230959", "<*dayofyear*>", "009"},
      {"20130109T230959", "<*weeknumber*>", "02"},
      // ISO weeks: 1 January 2016 still belongs to week 53 of 2015.
      {"20160101T000000", "<*weeknumber*>", "53"},
      {"20130109T230959", "log-<*date*>-<*date*>.txt", "log-20130109-20130109.txt"},
  };
  for (const Case& c : cases) {
    const std::tm time = TimeOf(c.time);
    const Outcome got = Solve(c.input, &time);
    EXPECT_EQ(got.code, PSFC_OK) << c.input;
    EXPECT_EQ(got.result, c.result) << c.input;
    EXPECT_EQ(got.error, "") << c.input;
  }
}

TEST(SolveTextVariables, TextsWithoutCompleteVariable) {
  const std::tm time = TimeOf("20130109T230959");
  for (const char* input : {"<dayofweek>", "<*dayofweek>", "<*dayofweek", "<*dayofweek<*", "*>",
                            "*><*", "*>*>", "", "<*>"}) {
    const Outcome got = Solve(input, &time);
    EXPECT_EQ(got.code, PSFC_NOPARMS) << input;
    EXPECT_EQ(got.result, input);
    EXPECT_EQ(got.error, "");
  }
  const Outcome now = Solve("ls", nullptr);
  EXPECT_EQ(now.code, PSFC_NOPARMS);
  EXPECT_EQ(now.result, "ls");
}

TEST(SolveTextVariables, UnknownVariables) {
  const std::tm time = TimeOf("20130109T230959");
  struct Case {
    const char* input;
    const char* result;
    const char* error;
  };
  const Case cases[] = {
      {"<*<**>dayofweek<*", "<*<**>dayofweek<*",
       "invalid parameter syntax, unknown parameter <*<**>"},
      {"<**>", "<**>", "invalid parameter syntax, unknown parameter <**>"},
      {"<*nonexistant*>", "<*nonexistant*>",
       "invalid parameter syntax, unknown parameter <*nonexistant*>"},
      // The others are still replaced; the first error is the one reported.
      {"<*nope1*>-<*year*>-<*nope2*>", "<*nope1*>-2013-<*nope2*>",
       "invalid parameter syntax, unknown parameter <*nope1*>"},
  };
  for (const Case& c : cases) {
    const Outcome got = Solve(c.input, &time);
    EXPECT_EQ(got.code, PSFC_ERRORS) << c.input;
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.error, c.error);
  }
}

TEST(SolveTextVariables, InvalidTimeLeavesEveryVariable) {
  std::tm invalid = TimeOf("20130109T230959");
  invalid.tm_mday = 32;
  for (const std::tm& time : {invalid, std::tm{}}) {
    const Outcome got = Solve(std::string(kAllParts) + "<*user*>", &time);
    EXPECT_EQ(got.code, PSFC_ERRORS);
    EXPECT_EQ(got.result, std::string(kAllParts) + "<*user*>");
    EXPECT_EQ(got.error, "invalid current time");
  }
}

TEST(SolveTextVariables, EnvironmentIgnoresCase) {
  ::setenv("CORV_TEXTVAR_TEST", "va<*year*>lue", 1);
  ::setenv("CORV_TEXTVAR_EMPTY", "", 1);
  const std::tm time = TimeOf("20130109T230959");
  Outcome got = Solve("x<*corv_textvar_test*>y", &time);
  EXPECT_EQ(got.code, PSFC_OK);
  // Values are not searched for variables of their own.
  EXPECT_EQ(got.result, "xva<*year*>luey");
  got = Solve("<*CORV_TEXTVAR_EMPTY*>", &time);
  EXPECT_EQ(got.code, PSFC_ERRORS);
  EXPECT_EQ(got.error, "invalid parameter syntax, unknown parameter <*CORV_TEXTVAR_EMPTY*>");
  ::unsetenv("CORV_TEXTVAR_TEST");
  ::unsetenv("CORV_TEXTVAR_EMPTY");
}

// Every variable is replaced where it stands, in one pass over the text: a
// line of a mebibyte full of variables, and values that hold variable names.
TEST(SolveTextVariables, LongLinesAndValuesThatLookLikeVariables) {
  const std::tm time = TimeOf("20130109T230959");
  std::string line;
  std::string expected;
  while (line.size() < (1u << 20)) {
    line += "a<*year*>-<*DAY*>";
    expected += "a2013-09";
  }
  Outcome got = Solve(line, &time);
  EXPECT_EQ(got.code, PSFC_OK);
  EXPECT_TRUE(got.result == expected);

  ::setenv("CORV_TEXTVAR_LOOKALIKE", "<*year*>", 1);
  got = Solve("<*corv_textvar_lookalike*>/<*year*>", &time);
  EXPECT_EQ(got.code, PSFC_OK);
  EXPECT_EQ(got.result, "<*year*>/2013");
  ::unsetenv("CORV_TEXTVAR_LOOKALIKE");
}

TEST(SolveTextVariables, UserAndComputerNames) {
  const auto user = platform::UserName();
  const auto computer = platform::ComputerName();
  ASSERT_TRUE(user && computer);
  const Outcome got = Solve("<*user*><*computer*>", nullptr);
  EXPECT_EQ(got.code, PSFC_OK);
  EXPECT_EQ(got.result, *user + *computer);
  EXPECT_EQ(got.error, "");
}

TEST(SolveTextVariables, NullOutputsAreAllowed) {
  const std::tm time = TimeOf("20130109T230959");
  EXPECT_EQ(SolveTextVariables("<*year*>", nullptr, nullptr, &time), PSFC_OK);
  EXPECT_EQ(SolveTextVariables("<*nope*>", nullptr, nullptr, &time), PSFC_ERRORS);
}

}  // namespace

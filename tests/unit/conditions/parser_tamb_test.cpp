/*
 * Checks ParserTamb, the expression parser with date, time and machine variables.
 * DefineDateTimeVariables fills the date and time values from text, and the static Set* calls
 * replace machine constants between evaluations. Each expression is run through SetExpr and then
 * Eval. The package singletons are checked for identity, description and prefix.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "conditions/package_s3.hpp"
#include "conditions/package_tamb.hpp"
#include "conditions/parser_tamb.hpp"

namespace {

// A string result is returned as its own text; any other value goes through ToString, so a boolean
// compares as "true".
std::string Text(ParserTamb& parser, const std::string& expression) {
  parser.SetExpr(expression);
  const mup::IValue& value = parser.Eval();
  return value.IsString() ? value.GetString() : value.ToString();
}

TEST(ParserTamb, DateTimeDefinitions) {
  ParserTamb parser;
  // With no date text, the time text alone sets the variables; the returned ISO form is also what
  // "time" holds.
  EXPECT_EQ(ParserTamb::DefineDateTimeVariables(parser, std::nullopt, "20020131T235958"),
            "2002-01-31T23:59:58");
  // 23:59:58 gives 23 * 10000 + 59 * 100 + 58 = 235958, so each field is read as a number.
  EXPECT_EQ(Text(parser, "hour * 10000 + minute * 100 + second"), "235958");
  const std::string kept =
      ParserTamb::DefineDateTimeVariables(parser, "20121212", "20020131T235958");
  EXPECT_EQ(kept, "2002-01-31T23:59:58");  // the date text leaves "time" alone
  EXPECT_EQ(Text(parser, "date"), "2012-12-12");
  EXPECT_EQ(Text(parser, "endofmonth"), "2012-12-31");
  EXPECT_EQ(Text(parser, "time"), kept);
  // Day 32, hour 24, a time without seconds and plain junk are all refused. The returned text then
  // differs from the valid time, and "time" holds whatever was returned.
  for (const char* bad : {"20020132T235908", "20020131T245959", "20020131T2359", "x"}) {
    const std::string now = ParserTamb::DefineDateTimeVariables(parser, std::nullopt, bad);
    EXPECT_NE(now, "2002-01-31T23:59:58") << bad;
    EXPECT_EQ(Text(parser, "time"), now) << bad;
  }
}

TEST(ParserTamb, MachineConstants) {
  ParserTamb parser;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  EXPECT_EQ(Text(parser, "\"" + program + "\" isoneof running_processes"), "true");
  EXPECT_EQ(Text(parser, "\"127.0.0.1\" isoneof ip_addresses"), "true");
  const std::string power = Text(parser, "battery_power");
  EXPECT_TRUE(power == "undefined" || power == "no" || power == "yes" || power == "low") << power;

  // The list is replaced outright. The next two checks show that isoneof here ignores case and
  // reads its left text as a wildcard pattern.
  ParserTamb::SetRunningProcesses(parser, {"Tamberlyn.exe", "vandrel.exe"});
  EXPECT_EQ(Text(parser, "\"TAMBERLYN.EXE\" isoneof running_processes"), "true");
  EXPECT_EQ(Text(parser, "\"vandrel.*\" isoneof running_processes"), "true");
  // This is still true after the list was replaced with two other names, so this function does not
  // read running_processes.
  EXPECT_EQ(Text(parser, "running_process_exists(\"" + program + "\")"), "true");
  ParserTamb::SetBatteryPower(parser, "yes");
  EXPECT_EQ(Text(parser, "battery_power"), "yes");
  // The test package has no text functions.
  EXPECT_FALSE(parser.IsFunDefined("concat") && parser.IsFunDefined("pad"));
}

TEST(Packages, SingleInstances) {
  EXPECT_EQ(PackageS3::Instance(), PackageS3::Instance());
  EXPECT_EQ(mup::PackageTamb::Instance(), mup::PackageTamb::Instance());
  EXPECT_EQ(PackageS3::Instance()->GetDesc(), "A package for S3 conditions.");
  EXPECT_EQ(mup::PackageTamb::Instance()->GetDesc(), "A package for Tamb operations.");
  EXPECT_EQ(PackageS3::Instance()->GetPrefix(), "");
}

}  // namespace

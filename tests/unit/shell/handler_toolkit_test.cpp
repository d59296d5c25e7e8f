#include "shell/handler_toolkit.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "shell/flag_probe.hpp"

namespace {

TEST(HasOption, ValueForms) {
  struct Case {
    CommandArgs tokens;
    bool found;
    std::string value;
  };
  const Case cases[] = {
      {{"put", "-tofile:out.txt"}, true, "out.txt"},
      {{"put", "/TOFILE:Out.txt"}, true, "Out.txt"},
      {{"put", "-tofile"}, true, ""},
      {{"put", "-tofilex"}, false, ""},
      {{"put", "-tofile:"}, true, ""},
  };
  for (const auto& c : cases) {
    CommandArgs tokens = c.tokens;
    std::string value = "stale";
    EXPECT_EQ(HasOption(tokens, "tofile", &value), c.found) << c.tokens[1];
    EXPECT_EQ(value, c.value) << c.tokens[1];
    EXPECT_EQ(tokens.size(), c.found ? 1u : 2u);
  }
}

TEST(HasOption, BareFormAndRemoval) {
  CommandArgs tokens = {"ls", "-r:5"};
  EXPECT_FALSE(HasOption(tokens, "r"));
  EXPECT_EQ(tokens.size(), 2u);

  tokens = {"ls", "-r", "-r"};
  EXPECT_TRUE(HasOption(tokens, "r"));
  EXPECT_EQ(tokens, (CommandArgs{"ls", "-r"}));

  tokens = {"x", "-s", "-s:5"};
  std::string value;
  EXPECT_TRUE(HasOption(tokens, "s", &value));
  EXPECT_EQ(value, "5");
  EXPECT_EQ(tokens, (CommandArgs{"x", "-s"}));
}

TEST(CheckInvalidOptions, ReportsLeftovers) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CheckInvalidOptions({"ls"}, 1));
  EXPECT_TRUE(CheckInvalidOptions({"ls", "x"}, 1));
  EXPECT_TRUE(CheckInvalidOptions({"ls", "x", "y"}, 1));
  std::cout.flush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Invalid option : x \nInvalid options : x y \n");
}

TEST(PrintS3Error, LabelAndText) {
  AWS_RESULT_DATA r;
  r.status_code = 404;
  r.status_text = "404 Not Found";
  testing::internal::CaptureStdout();
  PrintS3Error(r, "Error", true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: 404 - 404 Not Found\n");
}

TEST(PrintS3Error, ServerTextsShowControlsEscaped) {
  AWS_RESULT_DATA r;
  r.status_code = 403;
  r.s3_error_code = "Denied\x1b[8m";
  r.s3_error_message = "hidden\rshown";
  testing::internal::CaptureStdout();
  PrintS3Error(r, "bkt/k\x1b]0;x\x07", true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "bkt/k\\x1b]0;x\\x07: 403 - Denied\\x1b[8m - hidden\\x0dshown\n");
}

TEST(IsExactFlagAt, OnlyTheExactTokenInItsPlace) {
  const CommandArgs tokens = {"test", "-nc", "-NC"};
  EXPECT_TRUE(IsExactFlagAt(tokens, 1, "nc"));
  EXPECT_FALSE(IsExactFlagAt(tokens, 2, "nc"));
  EXPECT_FALSE(IsExactFlagAt(tokens, 3, "nc"));
  EXPECT_FALSE(IsExactFlagAt({"test", "/nc"}, 1, "nc"));
}

// A probe notes the names looked for and, at a stop name that the line
// holds, ends the reading; without a probe nothing is noted or thrown.
TEST(FlagProbe, NotesTheNamesLookedForAndStopsAtOne) {
  CommandArgs tokens = {"ls", "-S", "-md5"};
  {
    FlagProbe probe({"md5"});
    EXPECT_TRUE(HasOption(tokens, "s"));
    EXPECT_FALSE(HasOption(tokens, "Sum"));
    EXPECT_FALSE(IsExactFlagAt(tokens, 1, "nc"));
    EXPECT_THROW(HasOption(tokens, "md5"), FlagProbe::Stopped);
    EXPECT_EQ(probe.Asked(), (std::set<std::string>{"s", "sum", "nc", "md5"}));
  }
  tokens = {"ls", "-md5"};
  EXPECT_TRUE(HasOption(tokens, "md5"));
}

}  // namespace

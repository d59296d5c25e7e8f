#include "commands/getbktinfo.hpp"

#include <gtest/gtest.h>

TEST(GetBktInfoTest, RepliesArePrettyPrintedOrLeftAlone) {
  const struct {
    const char* body;
    bool is_json;
    bool ok;
    const char* expected;
  } cases[] = {
      {"<VersioningConfiguration><Status>Enabled</Status></VersioningConfiguration>", false, true,
       "{\n    \"VersioningConfiguration\": {\n        \"Status\": \"Enabled\"\n    }\n}\n"},
      {"{\"Version\":\"2012-10-17\"}", true, true, "{\n    \"Version\": \"2012-10-17\"\n}\n"},
      {"<Unclosed><Status>", false, false, ""},
      {"{\"Version\":", true, false, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(PrettyPrintSubResource(c.body, c.is_json, out), c.ok) << c.body;
    if (c.ok) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

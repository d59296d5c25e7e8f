#include <gtest/gtest.h>

#include "commands/lsupl.hpp"
#include "commands/rmupl.hpp"
#include "unit/commands/command_on_loopback.hpp"

// A service that does not implement the listing of unfinished uploads
// answers it 501 NotImplemented (s3rver does): lsupl and rmupl say that it
// does not list them, after its own words, and end with status 1. Any other
// failure of the listing is shown as it is.

namespace {

using loopback::Fixed;

struct UploadsNotListed : CommandOnLoopback {};

const std::string kNotImplemented =
    "<Error><Code>NotImplemented</Code><Message>A parameter you provided implies functionality "
    "that is not implemented</Message></Error>";

}  // namespace

TEST_F(UploadsNotListed, LsuplAndRmuplSaySo) {
  const std::string said =
      "b: 501 - NotImplemented - A parameter you provided implies functionality that is not "
      "implemented - The service does not list unfinished uploads.\n";
  const LoopbackCommandCase cases[] = {
      {"lsupl",
       Command_lsupl,
       {"lsupl", "b"},
       {Fixed("501 Not Implemented", kNotImplemented)},
       1,
       {"GET /b/?uploads&delimiter=%2F"},
       said},
      {"lsupl -s of a folder",
       Command_lsupl,
       {"lsupl", "b/d/", "-s"},
       {Fixed("501 Not Implemented", kNotImplemented)},
       1,
       {"GET /b/?uploads&prefix=d%2f"},
       said},
      {"rmupl",
       Command_rmupl,
       {"rmupl", "b", "-id:U1"},
       {Fixed("501 Not Implemented", kNotImplemented)},
       1,
       {"GET /b/?uploads"},
       said},
      {"lsupl, another refusal",
       Command_lsupl,
       {"lsupl", "b"},
       {Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code><Message>m</Message></Error>")},
       1,
       {"GET /b/?uploads&delimiter=%2F"},
       "b: 403 - AccessDenied - m - The account of the loaded credentials may not do this"},
      {"rmupl, the listing failing with a 500",
       Command_rmupl,
       {"rmupl", "b"},
       {Fixed("500 Internal Server Error")},
       1,
       {"GET /b/?uploads&delimiter=%2F"},
       "b: 500 - 500 Internal Server Error\n"},
  };
  for (const auto& c : cases) {
    Check(c);
    const bool says = out.find("does not list unfinished uploads") != std::string::npos;
    EXPECT_EQ(says, c.printed == said) << c.what << "\n" << out;
  }
}

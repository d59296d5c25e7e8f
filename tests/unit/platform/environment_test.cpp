/*
 * Checks the environment lookup that ignores case: a variable spelled exactly as asked wins,
 * otherwise any variable matching without regard to case is returned.
 */
#include "platform/environment.hpp"

#include <stdlib.h>

#include <gtest/gtest.h>

namespace {

TEST(GetEnvironmentIgnoringCase, ExactMatchFirstThenAnyCase) {
  ::setenv("Corv_Env_Probe", "mixed", 1);
  EXPECT_EQ(platform::GetEnvironmentIgnoringCase("CORV_ENV_PROBE"), "mixed");
  EXPECT_EQ(platform::GetEnvironmentIgnoringCase("corv_env_probe"), "mixed");
  ::setenv("CORV_ENV_PROBE", "upper", 1);
  EXPECT_EQ(platform::GetEnvironmentIgnoringCase("CORV_ENV_PROBE"), "upper");
  // With both spellings set, each exact spelling finds its own value.
  EXPECT_EQ(platform::GetEnvironmentIgnoringCase("Corv_Env_Probe"), "mixed");
  ::unsetenv("Corv_Env_Probe");
  ::unsetenv("CORV_ENV_PROBE");
  // Once both are unset, and for an empty name or one holding '=', the lookup yields nothing.
  EXPECT_FALSE(platform::GetEnvironmentIgnoringCase("CORV_ENV_PROBE"));
  EXPECT_FALSE(platform::GetEnvironmentIgnoringCase(""));
  EXPECT_FALSE(platform::GetEnvironmentIgnoringCase("A=B"));
}

}  // namespace

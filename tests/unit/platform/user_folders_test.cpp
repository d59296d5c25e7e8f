/*
 * Checks that ScopedConfigFolder points ConfigFolderPath at another folder while it lives, that
 * scopes nest, and that the environment variable stays unchanged.
 */
#include "platform/user_folders.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "unit/test_support/temp_home.hpp"

namespace {

TEST(ScopedConfigFolder, RedirectsThisProcessOnlyAndNests) {
  test_support::TempHome home;
  EXPECT_EQ(platform::ConfigFolderPath(), home.Path());
  {
    platform::ScopedConfigFolder outer("/tmp/outer-store");
    EXPECT_EQ(platform::ConfigFolderPath(), "/tmp/outer-store");
    // Child processes and text variables see the user's folder still.
    EXPECT_EQ(std::string(std::getenv("CORVANTIS_HOME")), home.Path());
    {
      platform::ScopedConfigFolder inner("/tmp/inner-store");
      EXPECT_EQ(platform::ConfigFolderPath(), "/tmp/inner-store");
    }
    // Leaving the inner scope restores the outer folder, not the user's one.
    EXPECT_EQ(platform::ConfigFolderPath(), "/tmp/outer-store");
  }
  EXPECT_EQ(platform::ConfigFolderPath(), home.Path());
}

}  // namespace

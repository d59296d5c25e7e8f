/*
 * Checks TempFolder: each object makes a folder of its own under TMPDIR with the given stem,
 * readable only by its owner, and removes it with its contents. When no folder can be made, both
 * TempFolder and TempHome throw and leave the environment and existing files alone.
 */
#include "unit/test_support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "unit/test_support/scoped_environment.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnvironment;
using test_support::TempFolder;

TEST(TempFolder, IsAFreshFolderOfItsOwnRemovedWithItsFiles) {
  const TempFolder outer("corv-outer");
  // Pointing TMPDIR at an outer folder makes the new folders land where their parent can be
  // checked.
  const ScopedEnvironment tmpdir("TMPDIR", outer.Path().c_str());
  std::string first;
  {
    const TempFolder folder("corv-stem");
    const TempFolder other("corv-stem");
    first = folder.Path();
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(outer.Path()));
    EXPECT_EQ(fs::path(first).filename().string().rfind("corv-stem-", 0), 0u) << first;
    EXPECT_NE(other.Path(), first);
    // mkdtemp makes the folder with owner-only permissions, 0700.
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::create_directories(first + "/sub");
    std::ofstream(first + "/sub/file") << "x";
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::is_directory(outer.Path()));
}

// No fallback to a shared folder: the constructor fails, and nothing that
// was there before is removed or pointed at.
TEST(TempFolder, FailsWhenNoFolderCanBeMadeAndRemovesNothing) {
  const TempFolder outer("corv-outer");
  std::ofstream(outer.Path() + "/kept") << "x";
  // CORVANTIS_HOME is set beforehand so that the check after the block shows TempHome's failure
  // left it unchanged.
  const ScopedEnvironment home("CORVANTIS_HOME", outer.Path().c_str());
  {
    // A TMPDIR that does not exist makes every attempt to create a folder fail, and the missing
    // folder must not be created either.
    const ScopedEnvironment tmpdir("TMPDIR", (outer.Path() + "/missing").c_str());
    EXPECT_THROW(TempFolder("corv-stem"), std::runtime_error);
    EXPECT_THROW(test_support::TempHome(), std::runtime_error);
  }
  EXPECT_STREQ(std::getenv("CORVANTIS_HOME"), outer.Path().c_str());
  EXPECT_TRUE(fs::exists(outer.Path() + "/kept"));
  EXPECT_FALSE(fs::exists(outer.Path() + "/missing"));
}

}  // namespace

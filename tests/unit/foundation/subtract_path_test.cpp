#include "foundation/subtract_path.hpp"

#include <gtest/gtest.h>

#include "selftest/path_tables.hpp"

namespace {

TEST(SubtractPath, RemovesALeadingBaseInAnyLetterCase) {
  for (const SubtractPathRow& row : SubtractPathRows()) {
    EXPECT_EQ(SubtractPath(row.path, row.base), row.result) << "row at line " << row.line;
  }
  EXPECT_EQ(SubtractPath("C:\\Data\\x.txt", "c:\\data\\"), "x.txt");
  EXPECT_EQ(SubtractPath("C:\\other\\x.txt", "c:\\data\\"), "C:\\other\\x.txt");
  EXPECT_EQ(SubtractPath("/home/u/a", ""), "/home/u/a");
  EXPECT_EQ(SubtractPath("/home", "/home/u"), "/home");
  EXPECT_EQ(SubtractPath("/Data/\xc3\xa9t\xc3\xa9.txt", "/data/"), "\xc3\xa9t\xc3\xa9.txt");
}

}  // namespace

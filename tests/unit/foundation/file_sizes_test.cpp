/*
 * Tests the size helpers and SeekFile on a ten-byte file with a non-ASCII name. On failure,
 * TryGetFileSize returns false and leaves its output untouched, and GetFileSizeOrZero gives 0.
 * GetFileSizeByPath gives -1 for a missing path but 0 for a folder.
 */
#include "foundation/file_sizes.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <fstream>

#include "unit/test_support/temp_folder.hpp"

namespace {

class FileSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = (folder_ / "f\xC3\xA9.bin").string();
    std::ofstream(file_, std::ios::binary) << "0123456789";
  }
  test_support::TempFolder temp_{"corv-sizes"};
  // Declared after temp_, so the folder exists before folder_ takes its path; members are
  // initialised in declaration order.
  const boost::filesystem::path folder_{temp_.Path()};
  std::string file_;
};

TEST_F(FileSizes, ReadsSizesAndReportsFailures) {
  uint64_t size = 99;
  EXPECT_TRUE(TryGetFileSize(file_, size));
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(GetFileSizeOrZero(file_), 10u);
  EXPECT_EQ(GetFileSizeByPath(file_), 10);

  const std::string missing = (folder_ / "missing").string();
  size = 99;
  EXPECT_FALSE(TryGetFileSize(missing, size));
  // size still holds 99, showing a failed call does not write its output.
  EXPECT_EQ(size, 99u);
  EXPECT_FALSE(TryGetFileSize(folder_.string(), size));
  EXPECT_EQ(GetFileSizeOrZero(missing), 0u);
  EXPECT_EQ(GetFileSizeByPath(missing), -1);
  EXPECT_EQ(GetFileSizeByPath(folder_.string()), 0);
}

TEST_F(FileSizes, SeekFileMovesThePosition) {
  const int fd = ::open(file_.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(SeekFile(fd, 7));
  char byte = 0;
  EXPECT_EQ(::read(fd, &byte, 1), 1);
  EXPECT_EQ(byte, '7');
  ::close(fd);
  // An invalid descriptor makes SeekFile return false.
  EXPECT_FALSE(SeekFile(-1, 0));
}

}  // namespace

/*
 * Checks the variables a condition sees for a local file, as set by SetLocalFileVariables: name
 * parts, size, modification date and time, ages and digests. The fixture writes five bytes to
 * notes.txt in a fresh temporary folder and stamps its times. ValueFor compiles, resets, sets the
 * file's variables and evaluates to text, turning any failure into an error: string. Further tests
 * use a FIFO, a missing path, a sparse file over 4 GiB and a recent modification time.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <filesystem>
#include <fstream>

#include "conditions/parser_s3.hpp"
#include "foundation/multipart_etag.hpp"
#include "unit/test_support/temp_folder.hpp"

namespace {

namespace pt = boost::posix_time;

class FileVariables : public testing::Test {
 protected:
  void SetUp() override {
    file_ = (folder_ / "notes.txt").string();
    std::ofstream(file_) << "hello";
    // 2016-02-10 14:05:09 UTC
    const timeval times[2] = {{1455113109, 0}, {1455113109, 0}};
    ::utimes(file_.c_str(), times);
  }
  // The value of an expression for a local file, or "error: ...".
  static std::string ValueFor(const std::string& expression, const std::string& path,
                              bool etag_wanted = false, uint64_t part_size = 0) {
    CParserS3 parser;
    if (!parser.SetCondition(expression)) return "error: " + parser.GetLastErrorText();
    parser.ResetVariables();
    std::string error;
    if (!parser.SetLocalFileVariables(path, etag_wanted, part_size, &error)) {
      return "error: " + error;
    }
    std::string text;
    if (!parser.EvaluateToText(text)) return "error: " + parser.GetLastErrorText();
    return text;
  }

  test_support::TempFolder temp_{"corvantis-file-variables"};
  const std::filesystem::path folder_{temp_.Path()};
  std::string file_;
};

TEST_F(FileVariables, NameSizeAndDates) {
  // 306 is dayofweek 3 times 100 plus weeknumber 6. endofmonth gives the 29th because 2016 is a
  // leap year. sizekb and sizemb of five bytes are both 0. Names with s3_ are undefined for a
  // local file.
  const std::pair<std::string, std::string> cases[] = {
      {"name", "notes.txt"},
      {"path = \"" + file_ + "\"", "true"},
      {"extension", ".txt"},
      {"stem", "notes"},
      {"size", "5"},
      {"sizekb + sizemb", "0"},
      {"date", "2016-02-10"},
      {"time", "14:05:09"},
      {"dayofweek * 100 + weeknumber", "306"},
      {"endofmonth", "2016-02-29"},
      {"timestamp = 1455113109", "true"},
      {"age_days > 1000 and age_months > 12", "true"},
      {"curr_year >= 2024", "true"},
      {"s3_size > 0", "error: Undefined token \"s3_size\" found at position 0. (Error Code: 1)"},
  };
  for (const auto& [expression, value] : cases) {
    EXPECT_EQ(ValueFor(expression, file_), value) << expression;
  }
}

TEST_F(FileVariables, Digests) {
  const std::string md5 = "5d41402abc4b2a76b9719d911017c592";
  // When the condition reads md5, etag gives the same digest. Read alone without an ETag
  // requested, etag is no calc, while md5 is computed whenever it is read.
  EXPECT_EQ(ValueFor("concat(md5, etag)", file_), md5 + md5);
  EXPECT_EQ(ValueFor("etag", file_), "no calc");
  EXPECT_EQ(ValueFor("md5 = \"no calc\"", file_), "false");
  EXPECT_EQ(ValueFor("etag", file_, true), md5);

  const int fd = ::open(file_.c_str(), O_RDONLY);
  std::string multipart;
  uint64_t parts = 0;
  // With a part size of 2, the five bytes make three parts, so the multipart ETag ends in -3, and
  // the setter must produce the same value.
  ASSERT_TRUE(CalculateMultipartETag(fd, 2, multipart, parts));
  ::close(fd);
  EXPECT_EQ(ValueFor("etag", file_, true, 2), multipart);
  EXPECT_EQ(multipart.substr(multipart.size() - 2), "-3");

  // The result |0 shows an empty md5 and a size of 0 for a folder.
  EXPECT_EQ(ValueFor("concat(md5, \"|\") // concat(size, \"\")", folder_.string()), "|0");
}

TEST_F(FileVariables, UnreadableFilesAndMissingTimes) {
  // A FIFO is refused rather than waited on.
  const std::string fifo = (folder_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CParserS3 parser;
  ASSERT_TRUE(parser.SetCondition("md5 = \"calc_error\" and name = \"pipe\""));
  parser.ResetVariables();
  std::string error;
  // The setter reports the failure, but name is still set and md5 reads calc_error, so the
  // condition evaluates and is true.
  EXPECT_FALSE(parser.SetLocalFileVariables(fifo, false, 0, &error));
  EXPECT_EQ(error, "MD5 calculation error for file " + fifo);
  bool value = false;
  EXPECT_TRUE(parser.EvaluateCondition(value));
  EXPECT_TRUE(value);

  const std::string missing = (folder_ / "missing").string();
  // A missing file reads as modified now: its date is today's local date, and each age and its
  // size are 0.
  const std::string today =
      boost::gregorian::to_iso_extended_string(pt::second_clock::local_time().date());
  EXPECT_EQ(ValueFor("date", missing), today);
  EXPECT_EQ(ValueFor("age_months + age_days + age_hours + age_mins + age_secs + size", missing),
            "0");
}

TEST_F(FileVariables, SixtyFourBitSizesAndAges) {
  const std::string big = (folder_ / "big.bin").string();
  const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 5368709120LL), 0);  // sparse
  ::close(fd);
  // 5368709120 is 5 GiB, past 32 bits, which is 5120 MiB; both values must come through exactly.
  EXPECT_EQ(ValueFor("size = 5368709120 and sizemb = 5120", big), "true");

  // Ninety minutes and five seconds back gives 0 whole days, 1 whole hour and 90 whole minutes:
  // each age is truncated on its own; the extra seconds keep the time past the minute boundary.
  const time_t ninety_minutes_ago = ::time(nullptr) - 90 * 60 - 5;
  const timeval times[2] = {{ninety_minutes_ago, 0}, {ninety_minutes_ago, 0}};
  ::utimes(file_.c_str(), times);
  EXPECT_EQ(ValueFor("concat(age_days, concat(\" \", concat(age_hours, concat(\" \", age_mins))))",
                     file_),
            "0 1 90");
}

}  // namespace

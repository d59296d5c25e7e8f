/*
 * Checks the part bookkeeping of a multipart put, which sends no requests. A file size becomes a
 * part size, a part count and a numbered table of byte ranges. The listed parts of an earlier
 * upload mark table entries as found on the service, and TakeNextPart hands parts out in a set
 * order. The tests also check that the combined ETag made from per-part MD5s equals the one
 * computed from the file, and which unfinished upload is picked to resume. BuildPartTable needs
 * FileSize and PartSize set first, and TakeNextPart moves state inside the info, so a table can be
 * walked only once.
 */
#include "upload/multipart_parts.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstdio>
#include <string>

#include "foundation/hashes.hpp"
#include "foundation/multipart_etag.hpp"

namespace {

// The part size every table here is built with; EffectivePartSize raises any smaller request, zero
// included, to this value, so the sizes below are written as multiples of it plus a remainder.
constexpr uint64_t kPart = 5242880;

// Builds one part entry as a parts listing would report it; only number, size and ETag are set, so
// State keeps its default.
UPLOAD_PART Listed(int32_t number, int64_t size, const std::string& etag) {
  UPLOAD_PART part;
  part.PartNumber = number;
  part.Size = size;
  part.ETag = etag;
  return part;
}

// Makes a fresh table for a file of file_size bytes and matches it against the listed parts of an
// earlier upload; an empty list leaves every part to do.
MULTIPART_UPLOAD_INFO Upload(int64_t file_size, const std::vector<UPLOAD_PART>& listed = {}) {
  MULTIPART_UPLOAD_INFO info;
  info.FileSize = file_size;
  info.PartSize = kPart;
  BuildPartTable(info, listed);
  return info;
}

// Drains the table and returns the part numbers in hand-out order; afterwards TakeNextPart on the
// same info gives nothing more.
std::vector<uint32_t> HandOutAll(MULTIPART_UPLOAD_INFO& info) {
  std::vector<uint32_t> order;
  UPLOAD_PART_REQUEST request;
  while (TakeNextPart(info, request)) order.push_back(request.PartNumber);
  return order;
}

}  // namespace

TEST(MultipartParts, PartSizeAndCount) {
  EXPECT_EQ(EffectivePartSize(0), kPart);
  EXPECT_EQ(EffectivePartSize(1048576), kPart);
  EXPECT_EQ(EffectivePartSize(kPart + 1), kPart + 1);
  const struct {
    int64_t size;
    uint64_t parts;
  } cases[] = {{0, 1}, {1, 1}, {kPart, 1}, {2 * kPart, 2}, {2 * kPart + 1, 3}};
  for (const auto& c : cases) EXPECT_EQ(CountParts(c.size, kPart), c.parts) << c.size;
}

// Each request's Start must equal the previous End, so the ranges tile the file with no gap or
// overlap and the last End equals the size; an empty file yields one part of length 0.
TEST(MultipartParts, TableHasTheExpectedLengthsAndRanges) {
  const struct {
    int64_t size;
    std::vector<int64_t> lengths;
  } cases[] = {
      {0, {0}},
      {2 * kPart, {kPart, kPart}},
      {2 * kPart + 1, {kPart, kPart, 1}},
  };
  for (const auto& c : cases) {
    MULTIPART_UPLOAD_INFO info = Upload(c.size);
    ASSERT_EQ(info.Parts.size(), c.lengths.size()) << c.size;
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      EXPECT_EQ(info.Parts[i].PartNumber, static_cast<int32_t>(i + 1));
      EXPECT_EQ(info.Parts[i].Size, c.lengths[i]);
      EXPECT_EQ(info.Parts[i].State, kPartToDo);
    }
    UPLOAD_PART_REQUEST request;
    uint64_t covered = 0;
    while (TakeNextPart(info, request)) {
      EXPECT_EQ(request.Start, covered);
      EXPECT_EQ(request.PartCount, c.lengths.size());
      covered = static_cast<uint64_t>(request.End);
    }
    EXPECT_EQ(covered, static_cast<uint64_t>(c.size));
  }
}

TEST(MultipartParts, ResumeMatchesListedPartsInOrderAndHandsThemOutFirst) {
  // Parts 1 and 3 listed with the right sizes: both are checked first.
  MULTIPART_UPLOAD_INFO info = Upload(3 * kPart, {Listed(1, kPart, "e1"), Listed(3, kPart, "e3")});
  EXPECT_EQ(info.Parts[0].State, kPartFoundOnS3);
  EXPECT_EQ(info.Parts[1].State, kPartToDo);
  EXPECT_EQ(info.Parts[2].State, kPartFoundOnS3);
  EXPECT_EQ(info.NextListedPart, 1u);
  UPLOAD_PART_REQUEST request;
  ASSERT_TRUE(TakeNextPart(info, request));
  EXPECT_EQ(request.PartNumber, 1u);
  EXPECT_EQ(request.ETag, "e1");
  ASSERT_TRUE(TakeNextPart(info, request));
  EXPECT_EQ(request.PartNumber, 3u);
  EXPECT_EQ(request.ETag, "e3");
  // Part 2 comes last, with an empty ETag, because it still has to be sent.
  ASSERT_TRUE(TakeNextPart(info, request));
  EXPECT_EQ(request.PartNumber, 2u);
  EXPECT_EQ(request.ETag, "");
  EXPECT_FALSE(TakeNextPart(info, request));
}

// Part 2's listed size is one byte short, so it is not reused, and part 3 is not matched though
// its size fits: matching ends at the first mismatch, and all three are handed out in plain
// numeric order.
TEST(MultipartParts, ListedPartOfAnotherSizeStopsTheMatching) {
  MULTIPART_UPLOAD_INFO info = Upload(
      3 * kPart, {Listed(1, kPart, "e1"), Listed(2, kPart - 1, "e2"), Listed(3, kPart, "e3")});
  EXPECT_EQ(info.Parts[0].State, kPartFoundOnS3);
  EXPECT_EQ(info.Parts[1].State, kPartToDo);
  EXPECT_EQ(info.Parts[2].State, kPartToDo);
  EXPECT_EQ(HandOutAll(info), (std::vector<uint32_t>{1, 2, 3}));
}

// With the file an exact multiple of the part size, the last part is full-sized too, so its listed
// size still matches.
TEST(MultipartParts, BothPartsOfAnExactMultipleMatchOnResume) {
  MULTIPART_UPLOAD_INFO info = Upload(2 * kPart, {Listed(1, kPart, "a"), Listed(2, kPart, "b")});
  EXPECT_EQ(info.Parts[0].State, kPartFoundOnS3);
  EXPECT_EQ(info.Parts[1].State, kPartFoundOnS3);
}

TEST(MultipartParts, NothingIsHandedOutAfterAPartError) {
  MULTIPART_UPLOAD_INFO info = Upload(3 * kPart);
  UPLOAD_PART_REQUEST request;
  ASSERT_TRUE(TakeNextPart(info, request));
  // Setting PartError after one part has been taken stops the hand-out, although two parts remain
  // to do.
  info.PartError = true;
  EXPECT_FALSE(TakeNextPart(info, request));
}

TEST(MultipartParts, ETagOfPartsIsTheOneAFileOfThosePartsHas) {
  char path[] = "/tmp/corvantis-parts-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // 2 × 5242880 + 7 bytes makes two full parts and one of 7 bytes.
  const std::string bytes(2 * kPart + 7, 'x');
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // Rewinds so that the calculation reads from the first byte; the write left the offset at the
  // end.
  lseek(fd, 0, SEEK_SET);
  std::string expected;
  uint64_t count = 0;
  ASSERT_TRUE(CalculateMultipartETag(fd, kPart, expected, count));
  close(fd);
  unlink(path);
  // The part MD5s as S3 returns them.
  std::vector<UPLOAD_PART> parts;
  for (uint64_t start = 0; start < bytes.size(); start += kPart) {
    const std::string piece = bytes.substr(start, kPart);
    unsigned char digest[16];
    CalculateMD5(digest, piece.data(), piece.size());
    // The listed size is left 0 because only the ETags feed the combination.
    parts.push_back(Listed(static_cast<int32_t>(parts.size() + 1), 0, Hash2String(digest, 16)));
  }
  EXPECT_EQ(MultipartETagOfParts(parts), expected);
  // One ETag that is not MD5 hex text makes the whole result empty instead of a wrong value.
  parts[0].ETag = "not-an-md5";
  EXPECT_EQ(MultipartETagOfParts(parts), "");
}

// Of the uploads of exactly a/k, u2 and u4 share the latest time and u2, listed first, is chosen;
// u3 under a/K is not taken because the key comparison is case-sensitive. A key with no upload
// gives nullptr.
TEST(MultipartParts, ResumeCandidateIsTheLatestUploadOfExactlyTheKey) {
  using boost::posix_time::time_from_string;
  AWS_S3_Uploads uploads;
  uploads.push_back({"u1", "a/k", time_from_string("2024-01-01 10:00:00")});
  uploads.push_back({"u2", "a/k", time_from_string("2024-01-02 10:00:00")});
  uploads.push_back({"u3", "a/K", time_from_string("2024-01-03 10:00:00")});
  uploads.push_back({"u4", "a/k", time_from_string("2024-01-02 10:00:00")});
  const AWS_S3_Upload* candidate = FindResumeCandidate(uploads, "a/k");
  ASSERT_NE(candidate, nullptr);
  EXPECT_EQ(candidate->UploadId, "u2");
  EXPECT_EQ(FindResumeCandidate(uploads, "b"), nullptr);
}

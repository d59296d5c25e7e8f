/*
 * Tests the static helpers that filter a listed entry list by name and derive folder entries, with
 * no server involved. Entries builds objects of size 10 each, marking keys that end in '/' as
 * folders, and Keys reads the surviving names back. Each case then compares names, counts and
 * excluded bytes directly.
 */
#include <gtest/gtest.h>

#include "s3client/aws_client.hpp"

namespace {

std::list<AWS_S3_Object> Entries(const std::vector<std::string>& keys) {
  std::list<AWS_S3_Object> entries;
  for (const std::string& key : keys) {
    AWS_S3_Object& entry = entries.emplace_back();
    entry.Key = key;
    entry.folder = !key.empty() && key.back() == '/';
    entry.Size = 10;
  }
  return entries;
}

std::vector<std::string> Keys(const std::list<AWS_S3_Object>& entries) {
  std::vector<std::string> keys;
  for (const AWS_S3_Object& entry : entries) keys.push_back(entry.Key);
  return keys;
}

}  // namespace

// Wildcards ignore case ("*.txt" keeps d/A.TXT) and match the name after the folder. folders_only
// and files_only drop the other kind without counting it as excluded, which is why "" with
// files_only excludes 0. The kept counters start at 99 to show they are overwritten.
TEST(ListingNameFilter, PatternsKindsAndExcludedCounts) {
  const std::vector<std::string> keys = {"d/A.TXT", "d/b.jpg", "d/sub/", "d/c.txt"};
  const struct {
    const char* pattern;
    bool folders_only;
    bool files_only;
    bool regex;
    std::vector<std::string> kept;
    int32_t excluded;
    uint64_t kept_objects;
    uint64_t kept_folders;
  } cases[] = {
      {"*.txt", false, true, false, {"d/A.TXT", "d/c.txt"}, 1, 2, 0},
      {"*", false, false, false, {"d/A.TXT", "d/b.jpg", "d/sub/", "d/c.txt"}, 0, 3, 1},
      {"?.*", false, false, false, {"d/A.TXT", "d/b.jpg", "d/c.txt"}, 1, 3, 0},
      {"", true, false, false, {"d/sub/"}, 0, 0, 1},
      {"", false, true, false, {"d/A.TXT", "d/b.jpg", "d/c.txt"}, 0, 3, 0},
      // Regular expressions match the whole name and mind letter case.
      {"[a-z]\\.txt", false, true, true, {"d/c.txt"}, 2, 1, 0},
      // One that does not compile is taken as a wildcard pattern.
      {"*.jpg", false, true, true, {"d/b.jpg"}, 2, 1, 0},
  };
  for (const auto& c : cases) {
    std::list<AWS_S3_Object> entries = Entries(keys);
    uint64_t kept_objects = 99;
    uint64_t kept_folders = 99;
    int32_t excluded = 0;
    uint64_t excluded_bytes = 0;
    const bool removed =
        AWS::FilterListedObjects(entries, c.pattern, entries.begin(), c.folders_only, c.files_only,
                                 c.regex, &kept_objects, &kept_folders, &excluded, &excluded_bytes);
    EXPECT_EQ(Keys(entries), c.kept) << c.pattern;
    // The return value says whether anything was removed, so it is false only in the "*" case,
    // where every key survives.
    EXPECT_EQ(removed, c.kept.size() != keys.size()) << c.pattern;
    EXPECT_EQ(excluded, c.excluded) << c.pattern;
    // Every entry has size 10, so excluded bytes are ten per excluded entry.
    EXPECT_EQ(excluded_bytes, 10u * c.excluded) << c.pattern;
    EXPECT_EQ(kept_objects, c.kept_objects) << c.pattern;
    EXPECT_EQ(kept_folders, c.kept_folders) << c.pattern;
  }
}

TEST(ListingNameFilter, RegexTooComplexToDecideDropsTheEntry) {
  // Boost gives up on this one for a long run of "a" without a "b": that
  // name does not match, so it must not be selected.
  std::list<AWS_S3_Object> entries = Entries({"d/" + std::string(60, 'a'), "d/aab"});
  int32_t excluded = 0;
  // Null counters are accepted; only the excluded count is passed here.
  EXPECT_TRUE(AWS::FilterListedObjects(entries, "(a*)*b", entries.begin(), false, true, true,
                                       nullptr, nullptr, &excluded, nullptr));
  EXPECT_EQ(Keys(entries), (std::vector<std::string>{"d/aab"}));
  EXPECT_EQ(excluded, 1);
}

// An empty pattern with neither kind flag means no filtering: the call returns false and leaves
// the counters at 7, even though both pointers name the same variable.
TEST(ListingNameFilter, NothingToDoLeavesCountsAlone) {
  std::list<AWS_S3_Object> entries = Entries({"a", "b/"});
  uint64_t kept = 7;
  EXPECT_FALSE(AWS::FilterListedObjects(entries, "", entries.begin(), false, false, false, &kept,
                                        &kept, nullptr, nullptr));
  EXPECT_EQ(kept, 7u);
  EXPECT_EQ(entries.size(), 2u);
}

// Filtering starts at the iterator passed in. x.jpg sits before it and stays despite not matching,
// while y.jpg is removed.
TEST(ListingNameFilter, StartPositionKeepsEarlierEntries) {
  std::list<AWS_S3_Object> entries = Entries({"x.jpg", "y.jpg", "z.txt"});
  AWS::FilterListedObjects(entries, "*.txt", std::next(entries.begin()), false, true, false,
                           nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Keys(entries), (std::vector<std::string>{"x.jpg", "z.txt"}));
}

TEST(ListingFolders, OnlyConsecutiveRepeatsAreLeftOut) {
  const std::list<AWS_S3_Object> entries = Entries({"a/x", "a/b/y", "a/z", "top", "a/z2"});
  std::list<AWS_S3_Object> folders = Entries({"a/"});
  // "a/x" repeats the folder list's last folder; "top" has none and leaves
  // "a/" the last one, so "a/z2" adds nothing.
  EXPECT_EQ(AWS::AddFolderEntriesFromKeys(entries, entries.begin(), folders), 2u);
  // a/ appears twice because a/z brings it back after a/b/; only a repeat of the last folder is
  // skipped, which gives the count of 2.
  EXPECT_EQ(Keys(folders), (std::vector<std::string>{"a/", "a/b/", "a/"}));
  // Added entries are marked as folders, like the seeded one.
  for (const AWS_S3_Object& folder : folders) EXPECT_TRUE(folder.folder);
}

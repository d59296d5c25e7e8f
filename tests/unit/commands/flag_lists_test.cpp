/*
 * Runs FirstUnsendableMetadataEntry over lists of metadata entries and checks which entry, if any,
 * it reports as one that no header can carry.
 */
#include "commands/flag_lists.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(MetadataEntries, NamesThatNoHeaderCanCarryAreFound) {
  struct Row {
    std::vector<std::string> entries;
    std::optional<std::string> unsendable;
  };
  // Each row holds the entries and the first one expected back, or nullopt. Blanks around a name,
  // colons inside a value and an entry with no colon all pass.
  const std::vector<Row> rows = {
      {{"x-amz-meta-color:red", " Cache-Control : max-age=60", "x-amz-meta-gone"}, std::nullopt},
      {{"x-amz-meta-t:10:15:30", "x-amz-meta-v:ünï value"}, std::nullopt},
      {{"x-amz-meta-ok:1", ":x"}, ":x"},
      {{" :x"}, " :x"},
      {{""}, ""},
      {{"x-amz-meta-a b:c"}, "x-amz-meta-a b:c"},
      {{"x-amz-meta-ü:1", "(x):y"}, "x-amz-meta-ü:1"},
      {{"x-amz-meta-(x):y"}, "x-amz-meta-(x):y"},
      {{"x-amz-meta-a\r\nX-Other:1"}, "x-amz-meta-a\r\nX-Other:1"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FirstUnsendableMetadataEntry(row.entries), row.unsendable)
        << ::testing::PrintToString(row.entries);
  }
}

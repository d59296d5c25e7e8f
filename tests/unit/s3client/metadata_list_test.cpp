/*
 * Checks how metadata items written as "name:value" text are merged into a header map, how they
 * replace a map outright, and how a map is written back as text. The table test copies each case's
 * starting map and runs MergeMetadataFromList with that case's letter-case and delete-when-empty
 * flags. The later tests check that SetMetadataFromList clears the map first, and that
 * MetadataMapToList and SetMetadataFromList turn a map into text and back unchanged.
 */
#include "s3client/metadata_list.hpp"

#include <gtest/gtest.h>

namespace {

TEST(MetadataList, ItemsBecomeHeaders) {
  const struct {
    MetadataList list;
    HeaderMap before;
    bool no_case;
    bool delete_when_empty;
    HeaderMap after;
  } cases[] = {
      // Blanks around name and value go, the inner blank stays.
      {{" x-amz-meta-who   :  two words "}, {}, false, false, {{"x-amz-meta-who", "two words"}}},
      {{"x-amz-meta-time:10:15:30"}, {}, false, false, {{"x-amz-meta-time", "10:15:30"}}},
      {{"\tCache-Control:\r\n no-cache\f\v"}, {}, false, false, {{"Cache-Control", "no-cache"}}},
      // A bare name or a name and a colon: removed with the flag, empty without.
      {{"Content-Type"}, {{"Content-Type", "a/b"}, {"X", "1"}}, false, true, {{"X", "1"}}},
      {{"Content-Type:"}, {{"Content-Type", "a/b"}}, false, true, {}},
      {{"Content-Type"}, {{"Content-Type", "a/b"}}, false, false, {{"Content-Type", ""}}},
      {{"absent:"}, {{"X", "1"}}, false, true, {{"X", "1"}}},
      // Letter case of names.
      {{"content-type:text/plain"},
       {{"Content-Type", "a/b"}},
       true,
       false,
       {{"Content-Type", "text/plain"}}},
      {{"content-type:text/plain"},
       {{"Content-Type", "a/b"}},
       false,
       false,
       {{"Content-Type", "a/b"}, {"content-type", "text/plain"}}},
      {{"content-type"}, {{"Content-Type", "a/b"}}, true, true, {}},
      // Later items win.
      {{"a:1", "b:2", "a:3", "b:"}, {}, false, true, {{"a", "3"}}},
  };
  for (const auto& c : cases) {
    HeaderMap map = c.before;
    MergeMetadataFromList(c.list, map, c.no_case, c.delete_when_empty);
    // The case's first item is printed with a failure, so the output names the failing case.
    EXPECT_EQ(map, c.after) << c.list.front();
  }
}

TEST(MetadataList, SetStartsFromEmptyMap) {
  HeaderMap map = {{"old", "1"}};
  SetMetadataFromList({"new:2"}, map, false, false);
  EXPECT_EQ(map, (HeaderMap{{"new", "2"}}));
  // An empty list still clears the map, so the result is empty rather than unchanged.
  SetMetadataFromList({}, map, false, false);
  EXPECT_TRUE(map.empty());
}

TEST(MetadataList, MapBecomesListAndBack) {
  const HeaderMap map = {{"a", "1"}, {"b", ""}, {"x-amz-meta-t", "10:15"}};
  MetadataList list = {"stale"};
  MetadataMapToList(map, list);
  // The stale entry is gone, so MetadataMapToList replaces the list instead of appending to it. An
  // empty value is written as "b:", with nothing after the colon.
  EXPECT_EQ(list, (MetadataList{"a:1", "b:", "x-amz-meta-t:10:15"}));
  AppendMetadataToList({{"c", "3"}}, list);
  EXPECT_EQ(list.back(), "c:3");
  HeaderMap back;
  // Only the first colon splits name from value, so "x-amz-meta-t:10:15" reads back with the value
  // "10:15".
  SetMetadataFromList({"a:1", "b:", "x-amz-meta-t:10:15"}, back, false, false);
  EXPECT_EQ(back, map);
  MetadataMapToList({}, list);
  EXPECT_TRUE(list.empty());
}

}  // namespace

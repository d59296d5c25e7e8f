/*
 * Tests how ReadPutFlags turns put arguments into PUT_SETTINGS: numbers clamped or defaulted,
 * which storage-class flag wins, which repeated flags stay behind unread, and how metadata and
 * condition text are parsed. It then tests BuildPutCondition joining and refusing conditions, and
 * PurgeExceedsLimit with PurgeLimitText. Each case goes through Read, which parses one argument
 * list with printed output swallowed.
 */
#include <gtest/gtest.h>

#include "upload/local_file_selection.hpp"
#include "upload/put_settings.hpp"

namespace {

// args is taken by value, so ReadPutFlags changes a copy. When left is given, it receives the
// arguments that parsing did not take out, which shows which flags stayed unread.
PUT_SETTINGS Read(CommandArgs args, CommandArgs* left = nullptr) {
  PUT_SETTINGS settings;
  // Parsing may print; the captured text is discarded so it stays out of the test log.
  testing::internal::CaptureStdout();
  ReadPutFlags(args, settings);
  testing::internal::GetCapturedStdout();
  if (left != nullptr) *left = args;
  return settings;
}

}  // namespace

// Worked values: -t:0 and -t:x give 1, and -t:100 gives 32. -mul:3 stores part size 0 but yields
// 5242880 bytes, and -mul:8 yields 8*1048576. Without -mul the part size is 0 bytes. -purgeabort
// accepts NEVER in any letter case.
TEST(PutFlags, NumbersAreClampedAndDefaulted) {
  EXPECT_EQ(Read({"put", "a", "-t:0"}).threads, 1);
  EXPECT_EQ(Read({"put", "a", "-t:100"}).threads, 32);
  EXPECT_EQ(Read({"put", "a", "-t:x"}).threads, 1);
  const PUT_SETTINGS small = Read({"put", "a", "-mul:3"});
  EXPECT_TRUE(small.multipart);
  EXPECT_EQ(small.part_size_mb, 0u);
  EXPECT_EQ(small.PartSizeBytes(), 5242880u);
  EXPECT_EQ(Read({"put", "a", "-mul:5000"}).part_size_mb, 1000u);
  EXPECT_EQ(Read({"put", "a", "-mul:8"}).PartSizeBytes(), 8u * 1048576);
  EXPECT_EQ(Read({"put", "a"}).PartSizeBytes(), 0u);
  EXPECT_EQ(Read({"put", "a", "-purgeabort:NEVER"}).purge_limit, -2);
  EXPECT_EQ(Read({"put", "a", "-purgeabort:all"}).purge_limit, -1);
  EXPECT_EQ(Read({"put", "a", "-purgeabort:7"}).purge_limit, 7);
  EXPECT_EQ(Read({"put", "a"}).purge_limit, -1);
  EXPECT_EQ(Read({"put", "a", "-maxb:1024"}).max_bandwidth, 1024u);
}

// With -t:8, -optimize sets both flags and an early-reaping number of 4. A bare -#thread_opt gives
// 0.
TEST(PutFlags, EarlyReapingNumber) {
  const PUT_SETTINGS optimized = Read({"put", "a", "-t:8", "-optimize"});
  EXPECT_TRUE(optimized.conn_opt);
  EXPECT_TRUE(optimized.thread_opt);
  EXPECT_EQ(optimized.thread_opt_n, 4);
  EXPECT_EQ(Read({"put", "a", "-t:8", "-#thread_opt:3"}).thread_opt_n, 3);
  EXPECT_EQ(Read({"put", "a", "-#thread_opt"}).thread_opt_n, 0);
}

// Whichever storage-class flag comes last replaces the earlier ones.
TEST(PutFlags, StorageClassFlagsReplaceEachOther) {
  EXPECT_EQ(Read({"put", "a", "-rr", "-ia"}).storage_class, "STANDARD_IA");
  EXPECT_EQ(Read({"put", "a", "-storageclass:GLACIER", "-rr"}).storage_class, "REDUCED_REDUNDANCY");
  EXPECT_EQ(Read({"put", "a", "-storageclass:GLACIER"}).storage_class, "GLACIER");
  EXPECT_EQ(Read({"put", "a", "-e"}).encryption, "AES256");
}

// Only the first -keep form is consumed and a later one stays in left. -showexcl is consumed only
// together with -sim.
TEST(PutFlags, SecondKeepFlagAndShowExclWithoutSimStayForTheInvalidOptionReport) {
  CommandArgs left;
  PUT_SETTINGS s = Read({"put", "a", "-keep:acl", "-keep:meta"}, &left);
  EXPECT_TRUE(s.keep_acl);
  EXPECT_FALSE(s.keep_meta);
  EXPECT_EQ(left, (CommandArgs{"put", "a", "-keep:meta"}));
  s = Read({"put", "a", "-keep", "-keep:acl"}, &left);
  EXPECT_TRUE(s.keep_acl && s.keep_meta);
  EXPECT_EQ(left, (CommandArgs{"put", "a", "-keep:acl"}));
  s = Read({"put", "a", "-showexcl"}, &left);
  EXPECT_EQ(left, (CommandArgs{"put", "a", "-showexcl"}));
  s = Read({"put", "a", "-showexcl", "-sim"}, &left);
  EXPECT_TRUE(s.show_excluded);
  EXPECT_EQ(left, (CommandArgs{"put", "a"}));
}

// The -meta text becomes two entries with the surrounding spaces trimmed. -localdelete alone gets
// the condition "true", and single quotes in -cond become double quotes.
TEST(PutFlags, MetadataAndConditions) {
  const PUT_SETTINGS s = Read({"put", "a", "-meta:x-amz-meta-a: 1 || Cache-Control:max-age=5 ",
                               "-localdelete", "-cond:name = 'x'"});
  EXPECT_EQ(s.metadata, (MetadataList{"x-amz-meta-a: 1", "Cache-Control:max-age=5"}));
  EXPECT_TRUE(s.local_delete);
  EXPECT_EQ(s.local_delete_condition, "true");
  EXPECT_EQ(s.condition, "name = \"x\"");
}

// The -onlynew term comes before the -include term here, although the arguments list them the
// other way round; each term is parenthesised and joined with "and".
TEST(PutFlags, ConditionFlagsJoinInTheirOrder) {
  PUT_SETTINGS s = Read({"put", "a", "-include:*.txt|*.doc", "-onlynew"});
  testing::internal::CaptureStdout();
  EXPECT_TRUE(BuildPutCondition(s));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(s.condition, "(s3_etag = \"\") and (name isoneof {\"*.txt\",\"*.doc\"})");
}

// A refused condition prints a line that starts with the flag and its own text.
TEST(PutFlags, BadConditionIsRefusedWithItsText) {
  PUT_SETTINGS s = Read({"put", "a", "-cond:size >"});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(BuildPutCondition(s));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Condition error (-cond) : 'size >' : ", 0), 0u) << out;
}

// From the table: -1 exceeds only when candidates equal listed and are non-zero, and -2 never
// exceeds. A limit of 0 or more exceeds once candidates pass it, and -5 exceeds on any candidate.
TEST(PurgeLimit, WhenThePurgeGoesOverItsLimit) {
  const struct {
    int64_t limit;
    uint64_t candidates;
    uint64_t listed;
    bool exceeds;
  } cases[] = {
      {-1, 5, 5, true}, {-1, 4, 5, false}, {-1, 0, 0, false}, {-2, 5, 5, false}, {0, 1, 5, true},
      {3, 3, 5, false}, {3, 4, 5, true},   {10, 0, 5, false}, {-5, 1, 5, true},  {-5, 0, 5, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PurgeExceedsLimit(c.limit, c.candidates, c.listed), c.exceeds)
        << c.limit << " " << c.candidates << " " << c.listed;
  }
  EXPECT_EQ(PurgeLimitText(-2), "never");
  EXPECT_EQ(PurgeLimitText(-1), "all");
  EXPECT_EQ(PurgeLimitText(12), "12");
}

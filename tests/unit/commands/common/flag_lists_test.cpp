/*
 * Tests the checks on -meta entries of the form "name:value". FirstUnsendableMetadataEntry returns
 * the first entry whose name no header can carry, or nullopt. StoredHeaderVerdict says what the
 * service does with a header name under each MetaCommand. MetadataNamesAccepted prints a refusal
 * ending with the caller's text and returns false when an entry is refused. Each test is
 * table-driven and streams the row's name or entries on failure.
 */
#include "commands/common/flag_lists.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

TEST(MetadataEntries, NamesThatNoHeaderCanCarryAreFound) {
  // The expected result is nullopt when every entry can be sent.
  struct Row {
    std::vector<std::string> entries;
    std::optional<std::string> unsendable;
  };
  // The name is the text before the first colon. Spaces around it, an entry with no colon, colons
  // inside the value and non-ASCII bytes in the value all pass. An empty name, a space inside the
  // name, a non-ASCII byte or parentheses in the name, and CR LF are refused. With two bad
  // entries, the first one in order is returned.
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

// What -meta may name: user metadata and the headers the service keeps with
// the object the command makes.
TEST(MetadataEntries, OnlyHeadersTheServiceKeepsAreAccepted) {
  // kNotStored means the service would not keep the header; kMetadataCopied means the copy takes
  // the source's metadata for it.
  constexpr HeaderVerdict kKept = HeaderVerdict::kKept;
  constexpr HeaderVerdict kNo = HeaderVerdict::kNotStored;
  constexpr HeaderVerdict kMeta = HeaderVerdict::kMetadataCopied;
  // Names are matched without regard to case ("X-Amz-Meta-Owner"). "x-amz-meta-" with nothing
  // after it is refused. Matches are whole names, so "x-amz-server-side-encryptionx" is refused.
  // Tagging is kept only by put. setmeta undoes the ACL headers. x-amz-grant-write is never
  // stored, while x-amz-grant-read is.
  const struct {
    const char* name;
    HeaderVerdict put;
    HeaderVerdict copy;
    HeaderVerdict setmeta;
    HeaderVerdict copy_keeping_metadata;
  } rows[] = {
      {"x-amz-meta-owner", kKept, kKept, kKept, kMeta},
      {"X-Amz-Meta-Owner", kKept, kKept, kKept, kMeta},
      {"x-amz-meta-", kNo, kNo, kNo, kNo},
      {"owner", kNo, kNo, kNo, kNo},
      {"Content-Type", kKept, kKept, kKept, kMeta},
      {"cache-control", kKept, kKept, kKept, kMeta},
      {"Content-Disposition", kKept, kKept, kKept, kMeta},
      {"Content-Encoding", kKept, kKept, kKept, kMeta},
      {"Content-Language", kKept, kKept, kKept, kMeta},
      {"Expires", kKept, kKept, kKept, kMeta},
      {"Content-Length", kNo, kNo, kNo, kNo},
      {"Content-MD5", kNo, kNo, kNo, kNo},
      {"x-amz-website-redirect-location", kKept, kKept, kKept, kKept},
      {"x-amz-storage-class", kKept, kKept, kKept, kKept},
      {"x-amz-server-side-encryption", kKept, kKept, kKept, kKept},
      {"x-amz-server-side-encryption-aws-kms-key-id", kKept, kKept, kKept, kKept},
      {"x-amz-server-side-encryptionx", kNo, kNo, kNo, kNo},
      {"x-amz-object-lock-mode", kKept, kKept, kKept, kKept},
      {"x-amz-tagging", kKept, HeaderVerdict::kTagsCopied, HeaderVerdict::kTagsCopied,
       HeaderVerdict::kTagsCopied},
      {"x-amz-acl", kKept, kKept, HeaderVerdict::kAclUndone, kKept},
      {"x-amz-grant-read", kKept, kKept, HeaderVerdict::kAclUndone, kKept},
      {"x-amz-grant-write", kNo, kNo, kNo, kNo},
      {"x-amz-copy-source", kNo, kNo, kNo, kNo},
      {"x-amz-metadata-directive", kNo, kNo, kNo, kNo},
      {"Authorization", kNo, kNo, kNo, kNo},
      {"Host", kNo, kNo, kNo, kNo},
  };
  // Each name is checked under all four commands, so one row covers a header everywhere.
  for (const auto& row : rows) {
    EXPECT_EQ(StoredHeaderVerdict(row.name, MetaCommand::kPut), row.put) << row.name;
    EXPECT_EQ(StoredHeaderVerdict(row.name, MetaCommand::kCopy), row.copy) << row.name;
    EXPECT_EQ(StoredHeaderVerdict(row.name, MetaCommand::kSetMeta), row.setmeta) << row.name;
    EXPECT_EQ(StoredHeaderVerdict(row.name, MetaCommand::kCopyKeepingMetadata),
              row.copy_keeping_metadata)
        << row.name;
  }
}

// Only the first refused entry of a call is printed: in the fourth call ":x" hides "owner:bob".
// Accepted entries print nothing.
TEST(MetadataEntries, RefusalSaysWhyAndNamesTheUserMetadataForm) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(
      MetadataNamesAccepted({"x-amz-meta-a:1", "owner:bob"}, "nothing changed", MetaCommand::kPut));
  EXPECT_FALSE(
      MetadataNamesAccepted({"x-amz-acl:public-read"}, "nothing changed", MetaCommand::kSetMeta));
  EXPECT_FALSE(MetadataNamesAccepted({"x-amz-tagging:a=b"}, "nothing copied", MetaCommand::kCopy));
  EXPECT_FALSE(MetadataNamesAccepted({":x", "owner:bob"}, "nothing changed", MetaCommand::kPut));
  // Put accepts ACL and tagging headers, which setmeta and copy refuse, so this call prints
  // nothing and returns true.
  EXPECT_TRUE(MetadataNamesAccepted(
      {"x-amz-meta-a:1", "Content-Type:text/plain", "x-amz-acl:private", "x-amz-tagging:a=b"},
      "nothing uploaded", MetaCommand::kPut));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "-meta entry \"owner:bob\": the service keeps no header owner with an object (user "
            "metadata is named x-amz-meta-owner); nothing changed.\n"
            "-meta entry \"x-amz-acl:public-read\": the change keeps the object's own ACL "
            "(setacl changes ACLs); nothing changed.\n"
            "-meta entry \"x-amz-tagging:a=b\": a copy keeps the tags of its source (put sets "
            "tags); nothing copied.\n"
            "-meta entry \":x\" has no valid header name; nothing changed.\n");
}

// A copy that keeps its source's metadata still takes the ACL headers (its
// ACL is not part of the metadata), the storage class and encryption.
TEST(MetadataEntries, ACopyKeepingItsSourcesMetadataTakesTheOtherHeaders) {
  constexpr HeaderVerdict kKept = HeaderVerdict::kKept;
  constexpr HeaderVerdict kMeta = HeaderVerdict::kMetadataCopied;
  // The ACL, grant, storage-class and encryption names stay kKept here, while user metadata and
  // Content-Type turn into kMetadataCopied.
  const std::pair<const char*, HeaderVerdict> rows[] = {
      {"x-amz-acl", kKept},
      {"X-Amz-Grant-Read", kKept},
      {"x-amz-grant-full-control", kKept},
      {"x-amz-storage-class", kKept},
      {"X-Amz-Server-Side-Encryption", kKept},
      {"x-amz-meta-k", kMeta},
      {"Content-Type", kMeta},
      {"x-amz-tagging", HeaderVerdict::kTagsCopied},
  };
  for (const auto& [name, verdict] : rows) {
    EXPECT_EQ(StoredHeaderVerdict(name, MetaCommand::kCopyKeepingMetadata), verdict) << name;
  }
}

// The refusal of a name that is no user metadata suggests one that is.
TEST(MetadataEntries, RefusalSuggestsARealUserMetadataName) {
  // The suggestions follow from the cases. An x-amz-meta prefix with no name gets the general
  // hint. "x-amz-foo" keeps "foo" after "x-amz-meta-". "x-amz-metadata" gets "x-amz-meta-data". A
  // plain name gets the prefix in front.
  const std::pair<std::string, std::string> cases[] = {
      {"x-amz-meta-:v", "x-amz-meta- and a name, such as x-amz-meta-color"},
      {"x-amz-meta:v", "x-amz-meta- and a name, such as x-amz-meta-color"},
      {"x-amz-foo:v", "x-amz-meta-foo"},
      {"x-amz-metadata:v", "x-amz-meta-data"},
      {"owner:bob", "x-amz-meta-owner"},
  };
  for (const auto& [entry, suggestion] : cases) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(MetadataNamesAccepted({entry}, "nothing changed", MetaCommand::kSetMeta));
    // For example, "x-amz-foo" is taken from "x-amz-foo:v", so the expected line names the header
    // without its value.
    const std::string name = entry.substr(0, entry.find(':'));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "-meta entry \"" + entry + "\": the service keeps no header " + name +
                  " with an object (user metadata is named " + suggestion +
                  "); nothing changed.\n");
  }
}

// The copy directive is the program's own request header, not a misspelt
// metadata name.
TEST(MetadataEntries, CopyDirectiveIsNamedAsTheProgramsOwn) {
  // This name gets its own message pointing to -keep:meta instead of a user metadata suggestion.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(MetadataNamesAccepted({"x-amz-metadata-directive:COPY"}, "nothing copied",
                                     MetaCommand::kCopy));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "-meta entry \"x-amz-metadata-directive:COPY\": the program sets "
            "x-amz-metadata-directive itself on the copies it makes (copy -keep:meta keeps the "
            "source's metadata); nothing copied.\n");
}

/*
 * Checks how typed flags become header triples of name, value and the flag label to quote, and the
 * warning text ReplacedHeadersWarning builds when flags and -meta entries give one header more
 * than once. The warning lists every way each repeated header was given and what is finally sent.
 */
#include "commands/common/typed_headers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every non-empty warning starts with this text. An empty result means no header was given twice.
const char* const kWarning =
    "WARNING - A header given more than once is sent once, with the value given last: ";

}  // namespace

// The six arguments yield four headers, in the fixed order of expected rather than the order the
// arguments came in.
TEST(TypedHeaders, FlagsGiveTheirHeadersInTheOrderTheRequestSetsThem) {
  const std::vector<FlagHeader> headers = FlagHeadersGiven(
      {"private", "text/csv", "AES256", "-ec", "GLACIER", "-storageclass:GLACIER"});
  ASSERT_EQ(headers.size(), 4u);
  const std::vector<std::vector<std::string>> expected = {
      {"Content-Type", "text/csv", "-mime:text/csv"},
      {"x-amz-acl", "private", "-cacl:private"},
      {"x-amz-server-side-encryption", "AES256", "-ec"},
      {"x-amz-storage-class", "GLACIER", "-storageclass:GLACIER"},
  };
  // Name, value and label are compared as one vector, so a mismatch shows all three.
  for (std::size_t i = 0; i < headers.size(); ++i) {
    EXPECT_EQ((std::vector<std::string>{headers[i].name, headers[i].value, headers[i].label}),
              expected[i]);
  }
  // No arguments give no headers.
  EXPECT_TRUE(FlagHeadersGiven({}).empty());
}

// The warning names each header given more than once with every way it was
// given, in order, and the header as the case-insensitive merge sends it: the
// letter case it was first given in, the value given last (trimmed).
TEST(TypedHeaders, TheWarningNamesEveryReplacedValueAndWhatIsSent) {
  // One flag header that several rows use as the setting an entry then replaces.
  const std::vector<FlagHeader> acl = {{"x-amz-acl", "public-read", "-cacl:public-read"}};
  // Each row gives the flag headers, the -meta entries and the expected warning. Different header
  // names, such as two grant headers, raise no warning. Repeats are matched by name in any letter
  // case. The name keeps the case it was first given in, and the value is the last one given,
  // trimmed.
  const struct {
    std::vector<FlagHeader> flags;
    std::vector<std::string> entries;
    std::string warning;
  } rows[] = {
      {{}, {}, ""},
      {acl, {"x-amz-meta-a:1", "Content-Type:text/plain"}, ""},
      {{}, {"x-amz-grant-read:id=a", "x-amz-grant-write-acp:id=b"}, ""},
      {acl,
       {"X-AMZ-ACL : private "},
       std::string(kWarning) +
           "-cacl:public-read, then -meta entry \"X-AMZ-ACL : private \" (sent as "
           "x-amz-acl:private)."},
      // The same value given again is given twice all the same.
      {acl,
       {"x-amz-acl:public-read"},
       std::string(kWarning) +
           "-cacl:public-read, then -meta entry \"x-amz-acl:public-read\" (sent as "
           "x-amz-acl:public-read)."},
      // A bare name sends the header empty.
      {{},
       {"x-amz-meta-a:1", "X-Amz-Meta-A"},
       std::string(kWarning) +
           "-meta entry \"x-amz-meta-a:1\", then -meta entry \"X-Amz-Meta-A\" (sent as "
           "x-amz-meta-a:)."},
      {{},
       {"x-amz-meta-t:1", "x-amz-meta-t:10:15:30"},
       std::string(kWarning) +
           "-meta entry \"x-amz-meta-t:1\", then -meta entry \"x-amz-meta-t:10:15:30\" (sent as "
           "x-amz-meta-t:10:15:30)."},
      {{{"Content-Type", "text/plain", "-mime:text/plain"},
        {"x-amz-storage-class", "STANDARD_IA", "-ia"}},
       {"x-amz-meta-b:1", "x-amz-storage-class:GLACIER", "content-type:text/html", "X-Amz-Meta-B:2",
        "x-amz-meta-b:3"},
       std::string(kWarning) +
           "-mime:text/plain, then -meta entry \"content-type:text/html\" (sent as "
           "Content-Type:text/html); -ia, then -meta entry \"x-amz-storage-class:GLACIER\" (sent "
           "as x-amz-storage-class:GLACIER); -meta entry \"x-amz-meta-b:1\", then -meta entry "
           "\"X-Amz-Meta-B:2\", then -meta entry \"x-amz-meta-b:3\" (sent as x-amz-meta-b:3)."},
  };
  // Printing the entries on failure shows which row broke.
  for (const auto& row : rows) {
    EXPECT_EQ(ReplacedHeadersWarning(row.flags, row.entries), row.warning)
        << ::testing::PrintToString(row.entries);
  }
}

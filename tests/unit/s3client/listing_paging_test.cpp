/*
 * Tests how ListObjects builds list requests and follows pages against a loopback server whose
 * replies are queued in order. Targets reads back each request target, so a case can check the
 * query string of every page: prefix, delimiter, max-keys, marker and version markers. Cases cover
 * which marker continues a listing, pages that would loop, failures on a first or later page, name
 * patterns, derived folders, indexes, and streamed listings that report entries through a callback
 * without keeping them.
 */
#include <gtest/gtest.h>

#include "loopback_client.hpp"
#include "s3client/md5_index.hpp"

namespace {

using loopback::Fixed;

struct Listing : LoopbackClient {
  AWS_S3_Bucket bucket{"b"};
  AWS_RESULT_DATA result;

  // Passes an empty condition and no callback, so only the pattern and flags shape the result.
  void List(const std::string& prefix, const std::string& delimiter, const std::string& pattern,
            uint32_t flags, uint64_t* total = nullptr, int32_t* excluded = nullptr,
            uint64_t* excluded_bytes = nullptr, int32_t max_keys = 0, MD5_INDEX* md5 = nullptr) {
    client.ListObjects(bucket, result, prefix, delimiter, pattern, flags, total, excluded,
                       excluded_bytes, nullptr, nullptr, "", max_keys, md5, nullptr, nullptr,
                       nullptr, nullptr, nullptr);
  }

  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const AWS_S3_Object& entry : bucket.entries) keys.push_back(entry.Key);
    return keys;
  }
};

std::vector<std::string> Targets(loopback::Server& server) {
  std::vector<std::string> targets;
  for (const auto& request : server.Requests()) targets.push_back(request.target);
  return targets;
}

// The opening of a truncated versions page whose next key marker holds a space and a plus, so the
// next request shows how both are escaped. It names no NextVersionIdMarker, so the test expects
// version-id-marker=null to be sent.
const std::string kVersionsHead =
    "<ListVersionsResult><Name>b</Name><IsTruncated>true</IsTruncated>"
    "<NextKeyMarker>a b+c</NextKeyMarker>";

}  // namespace

// The prefix is escaped with lowercase hex (%2f), while the delimiter goes out as given. An empty
// prefix is still sent, and max-keys appears only when it is nonzero.
TEST_F(Listing, FirstRequestCarriesPrefixDelimiterAndMaximum) {
  const struct {
    const char* prefix;
    const char* delimiter;
    int32_t max_keys;
    const char* target;
  } cases[] = {
      {"photos/", "%2F", 0, "/b/?prefix=photos%2f&delimiter=%2F"},
      {"", "", 0, "/b/?prefix="},
      {"", "", 100, "/b/?prefix=&max-keys=100"},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", ListPage({"x"}))});
    Use(server);
    List(c.prefix, c.delimiter, "", 0, nullptr, nullptr, nullptr, c.max_keys);
    EXPECT_EQ(Targets(server), std::vector<std::string>{c.target});
  }
}

TEST_F(Listing, NextPageStartsAfterTheGreatestKeyWithoutNextMarker) {
  // The common prefix m/ comes last in the page, but z is the greatest key.
  const std::string first = ListPage({"a", "z"}, {"m/"}, true);
  loopback::Server server({Fixed("200 OK", first), Fixed("200 OK", ListPage({"zz"}))});
  Use(server);
  List("", "%2F", "", LIST_INCLUDE_FOLDERS);
  EXPECT_TRUE(result.RequestSuccess());
  EXPECT_EQ(Targets(server)[1], "/b/?prefix=&delimiter=%2F&marker=z");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "z", "m/", "zz"}));
  // The common prefix counts as a folder; it sits after its page's keys and before the next page's
  // keys.
  EXPECT_EQ(bucket.folderCount, 1u);
}

// The NextMarker n&amp;o is read as n&o and sent back percent-encoded as n%26o.
TEST_F(Listing, NextMarkerWinsWhenGiven) {
  const std::string first = ListPage({"a"}, {}, true, "n&amp;o");
  loopback::Server server({Fixed("200 OK", first), Fixed("200 OK", ListPage({"p"}))});
  Use(server);
  List("", "", "", 0);
  EXPECT_EQ(Targets(server)[1], "/b/?prefix=&marker=n%26o");
}

TEST_F(Listing, VersionPagesContinueWithANullVersionMarker) {
  const std::string first = kVersionsHead +
                            "<Version><Key>a b+c</Key><VersionId>v1</VersionId></Version>"
                            "</ListVersionsResult>";
  const std::string second =
      "<ListVersionsResult><IsTruncated>false</IsTruncated>"
      "<Version><Key>d</Key><VersionId>v2</VersionId></Version></ListVersionsResult>";
  loopback::Server server({Fixed("200 OK", first), Fixed("200 OK", second)});
  Use(server);
  List("", "", "", LIST_VERSIONS);
  EXPECT_TRUE(result.RequestSuccess());
  EXPECT_EQ(Targets(server), (std::vector<std::string>{
                                 "/b/?prefix=&versions",
                                 "/b/?prefix=&key-marker=a%20b%2bc&version-id-marker=null&versions",
                             }));
  ASSERT_EQ(bucket.entries.size(), 2u);
  // The second page's version is appended after the first page's.
  EXPECT_EQ(bucket.entries.back().VersionId, "v2");
}

// The server queues nothing and gives the same reply to every request, so a listing that failed to
// notice the lack of progress would keep asking; the error must come within two requests.
TEST_F(Listing, PagesThatDoNotAdvanceEndInAnError) {
  const struct {
    std::string page;
    uint32_t flags;
  } cases[] = {
      // The same marker again.
      {ListPage({"a"}, {}, true, "a"), 0},
      // Nothing to continue after.
      {ListPage({}, {}, true), 0},
      // Nothing to continue after in a versions listing either.
      {"<ListVersionsResult><IsTruncated>true</IsTruncated></ListVersionsResult>", LIST_VERSIONS},
      // The same key and version-id markers again.
      {kVersionsHead + "<NextVersionIdMarker>v1</NextVersionIdMarker></ListVersionsResult>",
       LIST_VERSIONS},
  };
  for (const auto& c : cases) {
    loopback::Server server({}, Fixed("200 OK", c.page));
    Use(server);
    bucket.entries.clear();
    List("", "", "", c.flags);
    EXPECT_TRUE(result.RequestFailure());
    EXPECT_EQ(result.internal_error_code, kInternalErrorInternal);
    EXPECT_LE(server.Requests().size(), 2u);
  }
}

// moto lists every folder of the level on every page, and names a hash of
// its own as the next marker: the marker goes back as it came, and a folder
// the page before listed is listed once. A truncated page that lists
// nothing new, and names the marker it was asked with, would come again for
// ever.
TEST_F(Listing, FoldersOfThePageBeforeAreListedOnce) {
  // A marker that is none of the listed keys; the second request must send it back unchanged.
  const std::string hash = "a30814e09431ba3719ffe39aad90b3dc";
  const std::string first = ListPage({"a", "b"}, {"m/", "z/"}, true, hash);
  loopback::Server server({Fixed("200 OK", first), Fixed("200 OK", ListPage({"c"}, {"m/", "z/"}))});
  Use(server);
  List("", "%2F", "", LIST_INCLUDE_FOLDERS);
  EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
  ASSERT_EQ(Targets(server).size(), 2u);
  EXPECT_EQ(Targets(server)[1], "/b/?prefix=&delimiter=%2F&marker=" + hash);
  // The second page's m/ and z/ are left out as already listed, so folderCount stays 2.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "b", "m/", "z/", "c"}));
  EXPECT_EQ(bucket.folderCount, 2u);

  // The second page now repeats the folders and the same marker, so the listing ends in an error
  // after two requests.
  loopback::Server again(
      {Fixed("200 OK", first), Fixed("200 OK", ListPage({}, {"m/", "z/"}, true, hash))});
  Use(again);
  bucket.entries.clear();
  List("", "%2F", "", LIST_INCLUDE_FOLDERS);
  EXPECT_EQ(result.GetErrorText(),
            "file_err:1359 - The service sent a truncated listing page that lists nothing new and "
            "does not move past '" +
                hash + "'.");
  EXPECT_EQ(again.Requests().size(), 2u);
}

// A truncated page may list nothing (S3 may pass over many deleted keys in
// one page): when it names a marker other than the one it was asked with,
// the listing goes on from there, whatever that marker sorts like.
TEST_F(Listing, AnEmptyPageWithAMarkerOfItsOwnIsFollowed) {
  // t1 sorts before t2, yet it is followed, because it differs from the marker it was asked with.
  loopback::Server server({Fixed("200 OK", ListPage({"a", "b"}, {}, true, "t2")),
                           Fixed("200 OK", ListPage({}, {}, true, "t1")),
                           Fixed("200 OK", ListPage({"c"}))});
  Use(server);
  List("", "", "", 0);
  EXPECT_TRUE(result.RequestSuccess()) << result.GetErrorText();
  EXPECT_EQ(Targets(server), (std::vector<std::string>{"/b/?prefix=", "/b/?prefix=&marker=t2",
                                                       "/b/?prefix=&marker=t1"}));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "b", "c"}));
}

// total starts at 7, so the expected 0 shows the failure resets it rather than leaving it
// untouched.
TEST_F(Listing, FailedSecondPageKeepsTheFirstPage) {
  uint64_t total = 7;
  loopback::Server server({Fixed("200 OK", ListPage({"a", "b"}, {}, true)),
                           Fixed("503 Slow Down", "<Error><Code>SlowDown</Code></Error>")});
  Use(server);
  List("", "", "", LIST_KEY_INDEX, &total);
  EXPECT_EQ(result.status_code, 503);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(total, 0u);  // totals and indexes are not made after a failed page
  EXPECT_TRUE(bucket.keyIndex.empty());
}

// Entries already in the bucket survive a failed first page, and the S3 error code is read from
// the reply body.
TEST_F(Listing, FailedFirstPageLeavesTheListAlone) {
  loopback::Server server({Fixed("404 Not Found", "<Error><Code>NoSuchBucket</Code></Error>")});
  Use(server);
  bucket.entries.emplace_back().Key = "kept";
  List("", "", "", 0);
  EXPECT_EQ(result.s3_error_code, "NoSuchBucket");
  EXPECT_EQ(Keys(), std::vector<std::string>{"kept"});
}

TEST_F(Listing, SizesBeyondFourGigabytesAddUp) {
  const uint64_t big = 5000000000ULL;
  const std::string page =
      ListPage({"a.bin", "b.txt", "c.bin"}, {}, false, "", {big, big, big + 1});
  loopback::Server server({Fixed("200 OK", page)});
  Use(server);
  uint64_t total = 0;
  uint64_t excluded_bytes = 0;
  int32_t excluded = 0;
  List("", "", "*.bin", 0, &total, &excluded, &excluded_bytes);
  EXPECT_EQ(total, 2 * big + 1);
  EXPECT_EQ(excluded, 1);
  EXPECT_EQ(excluded_bytes, big);
  EXPECT_TRUE(bucket.filtered);
}

// An exact name is appended to the prefix, so the service lists less: report.txt becomes
// a/report.txt, with '.' sent as %2e. report.txt2, which is listed for it, is still filtered out.
// Wildcards and regexes keep the folder prefix, and regexes mind case, so report\.txt keeps
// nothing.
TEST_F(Listing, ExactNameNarrowsThePrefixAndRegexDoesNot) {
  const std::vector<std::string> folder = {"a/REPORT.txt", "a/report.txt2"};
  const struct {
    const char* pattern;
    uint32_t flags;
    const char* target;
    std::vector<std::string> listed;  // what the service lists for the prefix
    std::vector<std::string> kept;
  } cases[] = {
      {"report.txt",
       0,
       "/b/?prefix=a%2freport%2etxt&delimiter=%2F",
       {"a/report.txt", "a/report.txt2"},
       {"a/report.txt"}},
      {"report.*", 0, "/b/?prefix=a%2f&delimiter=%2F", folder, folder},
      {"report\\.txt", LIST_REGEX, "/b/?prefix=a%2f&delimiter=%2F", folder, {}},
      {"REPORT\\.txt", LIST_REGEX, "/b/?prefix=a%2f&delimiter=%2F", folder, {"a/REPORT.txt"}},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", ListPage(c.listed))});
    Use(server);
    bucket.entries.clear();
    List("a/", "%2F", c.pattern, c.flags);
    EXPECT_EQ(Targets(server).at(0), c.target);
    EXPECT_EQ(Keys(), c.kept) << c.pattern;
  }
}

// With no delimiter, LIST_INCLUDE_FOLDERS derives a/b/ and a/c/ and appends them after every key.
// a/w adds nothing, since its folder is the prefix itself, and a/b/ appears once for two keys.
TEST_F(Listing, RecursiveListingDerivesFolders) {
  const std::string page = ListPage({"a/b/x", "a/b/y", "a/c/z", "a/w"});
  loopback::Server server({Fixed("200 OK", page)});
  Use(server);
  List("a/", "", "", LIST_INCLUDE_FOLDERS);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"a/b/x", "a/b/y", "a/c/z", "a/w", "a/b/", "a/c/"}));
  EXPECT_EQ(bucket.folderCount, 2u);
  EXPECT_TRUE(bucket.entries.back().folder);
}

// The page is truncated, yet LIST_FIRST_PAGE_ONLY stops after it without an error.
TEST_F(Listing, FirstPageOnlySendsOneRequest) {
  loopback::Server server({Fixed("200 OK", ListPage({"a"}, {}, true))});
  Use(server);
  List("", "", "", LIST_FIRST_PAGE_ONLY);
  EXPECT_TRUE(result.RequestSuccess());
  EXPECT_EQ(server.Requests().size(), 1u);
}

// Both keys share the ETag "same": the MD5 index maps the quote-stripped ETag to the first key, a,
// and the old entry is gone. The key index points into bucket.entries itself.
TEST_F(Listing, IndexesTakeTheFirstEntryOfAKeyOrETag) {
  const std::string page =
      "<ListBucketResult><IsTruncated>false</IsTruncated>"
      "<Contents><Key>a</Key><ETag>\"same\"</ETag><Size>1</Size></Contents>"
      "<Contents><Key>b</Key><ETag>\"same\"</ETag><Size>2</Size></Contents>"
      "</ListBucketResult>";
  loopback::Server server({Fixed("200 OK", page)});
  Use(server);
  MD5_INDEX md5;
  md5.index["old"] = "gone";
  List("", "", "", LIST_KEY_INDEX, nullptr, nullptr, nullptr, 0, &md5);
  EXPECT_EQ(md5.index, (std::map<std::string, std::string>{{"same", "a"}}));
  ASSERT_EQ(bucket.keyIndex.size(), 2u);
  EXPECT_EQ(bucket.keyIndex.at("b"), &bucket.entries.back());
}

namespace {

// What a streamed listing reported: the keys in order, the most entries the
// record held at a report, and whether the opening call came once, first.
struct Reports {
  std::vector<std::string> keys;
  size_t most_held = 0;
  int openings = 0;
};

int Report(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket, const AWS_RESULT_DATA*,
           uint64_t, uint64_t, void* user_data) {
  auto& reports = *static_cast<Reports*>(user_data);
  if (entry == nullptr) {
    EXPECT_TRUE(reports.keys.empty());
    ++reports.openings;
    return 0;
  }
  reports.keys.push_back(entry->Key);
  reports.most_held = std::max(reports.most_held, bucket.entries.size());
  return 0;
}

}  // namespace

// Both runs use the pattern *.bin. The kept files are b.bin and d/q.bin; the folders a/, c/y/ and
// d/ come after all files, even when streamed. The kept bytes are 5000000000 + 5 = 5000000005, and
// a/x, c/y/z and c/y/zz are excluded, 1 + 3 + 4 = 8 bytes. The streamed run holds at most 3
// entries, the size of the first page.
TEST_F(Listing, StreamedListingReportsPageByPageAndKeepsOnlyTheTotals) {
  // Two pages of a recursive listing with derived folders; the streamed run
  // reports what the held run holds, in the same order, with the same totals.
  const std::vector<std::string> pages = {
      ListPage({"a/x", "b.bin", "c/y/z"}, {}, true, "", {1, 5000000000ULL, 3}),
      ListPage({"c/y/zz", "d/q.bin"}, {}, false, "", {4, 5})};
  struct Run {
    std::vector<std::string> keys;
    uint64_t total = 0;
    uint64_t entries = 0;
    uint64_t folders = 0;
    int32_t excluded = 0;
    uint64_t excluded_bytes = 0;
    Reports reports;
  } held, streamed;
  for (Run* run : {&held, &streamed}) {
    loopback::Server server({Fixed("200 OK", pages[0]), Fixed("200 OK", pages[1])});
    Use(server);
    bucket = AWS_S3_Bucket("b");
    const uint32_t flags = LIST_INCLUDE_FOLDERS | (run == &streamed ? LIST_STREAM : 0);
    client.ListObjects(bucket, result, "", "", "*.bin", flags, &run->total, &run->excluded,
                       &run->excluded_bytes, nullptr, nullptr, "", 0, nullptr, nullptr, Report,
                       &run->reports, nullptr, nullptr);
    ASSERT_FALSE(result.RequestFailure()) << result.GetErrorText();
    run->keys = Keys();
    run->entries = bucket.entryCount;
    run->folders = bucket.folderCount;
  }
  EXPECT_EQ(held.reports.keys, (std::vector<std::string>{"b.bin", "d/q.bin", "a/", "c/y/", "d/"}));
  EXPECT_EQ(streamed.reports.keys, held.reports.keys);
  EXPECT_EQ(held.reports.openings, 1);
  EXPECT_EQ(streamed.reports.openings, 1);
  EXPECT_EQ(held.keys.size(), 5u);
  EXPECT_TRUE(streamed.keys.empty());
  EXPECT_LE(streamed.reports.most_held, 3u);
  for (const Run* run : {&held, &streamed}) {
    EXPECT_EQ(run->entries, 5u);
    EXPECT_EQ(run->folders, 3u);
    EXPECT_EQ(run->total, 5000000005ULL);
    EXPECT_EQ(run->excluded, 3);
    EXPECT_EQ(run->excluded_bytes, 8u);
  }
}

// The first page's keys are reported before the 503 on the second page, yet bucket.entries stays
// empty because a streamed listing does not keep them.
TEST_F(Listing, StreamedListingThatFailsOnALaterPageFailsAfterReportingTheFirst) {
  loopback::Server server({Fixed("200 OK", ListPage({"a", "b"}, {}, true)),
                           Fixed("503 Slow Down", "<Error><Code>SlowDown</Code></Error>")});
  Use(server);
  Reports reports;
  client.ListObjects(bucket, result, "", "", "", LIST_STREAM, nullptr, nullptr, nullptr, nullptr,
                     nullptr, "", 0, nullptr, nullptr, Report, &reports, nullptr, nullptr);
  EXPECT_EQ(result.status_code, 503);
  EXPECT_EQ(reports.keys, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(bucket.entries.empty());
}

#include <gtest/gtest.h>

#include "commands/copy.hpp"
#include "commands/del.hpp"
#include "commands/ls.hpp"
#include "commands/restore.hpp"
#include "commands/setacl.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"

// What a command counts as done: a copy only when its result comes back, a
// listing only when its pages move on. A reply that is not that changes
// nothing further and fails the command, and nothing is told that did not
// happen ("Done", "No objects found.").

namespace {

using loopback::Fixed;

const loopback::Reply kHead = ObjectHeadReply();
const loopback::Reply kPolicy = AclPolicyReply();
const loopback::Reply kCopied = CopyResultReply();
const loopback::Reply kListingError = Fixed(
    "500 Internal Server Error", "<Error><Code>InternalError</Code><Message>m</Message></Error>");
const std::string kNotACopy = "file_err:1465 - The reply could not be read: the service sent ";

using Case = LoopbackCommandCase;

struct ReplyResultsCommands : CommandOnLoopback {};

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

// PUT with a copy source -> copy, setmeta: a 200 is no copy without its result.
TEST_F(ReplyResultsCommands, CopyReplies) {
  const CommandArgs copy = {"copy", "s/a", "d/b"};
  const CommandArgs setmeta = {"setmeta", "b/k", "-meta:x-amz-meta-color:blue"};
  const Case cases[] = {
      {"copy, empty reply",
       Command_copy,
       copy,
       {Fixed("200 OK")},
       1,
       {"PUT /d/b"},
       "s/a: " + kNotACopy + "an empty reply instead of a CopyObjectResult document.\n"},
      {"copy, a listing",
       Command_copy,
       copy,
       {Fixed("200 OK", ListPage({"x"}))},
       1,
       {"PUT /d/b"},
       "s/a: " + kNotACopy +
           "a ListBucketResult document instead of a CopyObjectResult document.\n"},
      {"copy, an HTML page",
       Command_copy,
       copy,
       {Fixed("200 OK", "<html><body><p>Bad gateway</body></html>")},
       1,
       {"PUT /d/b"},
       "s/a: " + kNotACopy + "text that is not XML instead of a CopyObjectResult document.\n"},
      // The copy's ACL is set only on a copy that was made.
      {"copy -keep:acl, empty reply",
       Command_copy,
       {"copy", "s/a", "d/b", "-keep:acl"},
       {SourceHeadReply(), kPolicy, Fixed("200 OK")},
       1,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b"},
       "s/a: " + kNotACopy + "an empty reply instead of a CopyObjectResult document.\n"},
      {"copy, the copy's result",
       Command_copy,
       copy,
       {kCopied},
       0,
       {"PUT /d/b"},
       "Done. Copied s/a to d/b\n"},
      {"setmeta, empty reply",
       Command_setmeta,
       setmeta,
       {kHead, kPolicy, Fixed("200 OK")},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k"},
       "b/k: " + kNotACopy + "an empty reply instead of a CopyObjectResult document.\n"},
      {"setmeta over a listing, empty reply",
       Command_setmeta,
       {"setmeta", "b/d/*", "-meta:x-amz-meta-color:blue"},
       {Fixed("200 OK", ListPage({"d/a"})), kHead, kPolicy, Fixed("200 OK")},
       1,
       {"GET /b/?prefix=d%2f&delimiter=%2F", "HEAD /b/d%2fa", "GET /b/d%2fa?acl", "PUT /b/d%2fa"},
       "b/d/a: " + kNotACopy + "an empty reply instead of a CopyObjectResult document.\n"},
      {"setmeta, the copy's result",
       Command_setmeta,
       setmeta,
       {kHead, kPolicy, kCopied},
       0,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k"},
       "Done."},
  };
  for (const Case& c : cases) Check(c);
}

// A copy's result names the new object's ETag. One that names none is no
// proof of a copy; one whose ETag is empty counts only when the object under
// the key is the one it describes (its modification time).
TEST_F(ReplyResultsCommands, CopyResultWithoutETag) {
  const CommandArgs copy = {"copy", "s/a", "d/b"};
  const CommandArgs setmeta = {"setmeta", "b/k", "-meta:x-amz-meta-color:blue"};
  const std::string modified = "<LastModified>2026-01-02T03:04:05.000Z</LastModified>";
  const loopback::Reply bare = Fixed("200 OK", "<CopyObjectResult/>");
  const loopback::Reply without_etag =
      Fixed("200 OK", "<CopyObjectResult>" + modified + "</CopyObjectResult>");
  const loopback::Reply empty_etag =
      Fixed("200 OK", "<CopyObjectResult>" + modified + "<ETag></ETag></CopyObjectResult>");
  const loopback::Reply empty_etag_no_time =
      Fixed("200 OK", "<CopyObjectResult><ETag></ETag></CopyObjectResult>");
  const loopback::Reply older =
      Fixed("200 OK", "", "ETag: \"o\"\r\nLast-Modified: Mon, 01 Jan 2024 00:00:00 GMT\r\n");
  // A result that names no ETag (the element empty or missing) is checked
  // on the object; one that names no time either cannot be.
  const std::string no_time =
      "file_err:1465 - The service answered the copy without naming its ETag or its time: it "
      "cannot be told from a copy that was not made.";
  const std::string unchecked =
      "500 - 500 Script Ended - The service answered the copy without naming its ETag, and the "
      "copy could not be checked.";
  // Such a success reply may mean a copy made: an ACL that was to go on it
  // afterwards is named.
  const std::string acl_not_put =
      " If the copy was made, the copy d/b holds its owner's grants only: the ACL of s/a cannot "
      "be sent with the copy (the grantee 'r,s' cannot be written in a grant header), and it was "
      "not put on the copy, as the copy failed. s/a keeps its ACL.\n";
  const std::string acl_not_put_back =
      " - If the copy was made, b/k holds its owner's grants only: its ACL cannot be sent with "
      "the copy (the grantee 'r,s' cannot be written in a grant header), and it was not put "
      "back, as the copy failed. The ACL it had: <AccessControlPolicy>";
  const std::string not_the_copy =
      "file_err:1359 - The service answered the copy without naming its ETag, and the object "
      "under the key is not the copy (ETag 'o', 0 bytes, last modified 2024-01-01 00:00:00 "
      "instead of last modified 2026-01-02 03:04:05).\n";
  const Case cases[] = {
      {"copy, an empty result", Command_copy, copy, {bare}, 1, {"PUT /d/b"}, "s/a: " + no_time},
      {"copy, a result without an ETag, unchecked",
       Command_copy,
       copy,
       {without_etag},
       1,
       {"PUT /d/b", "HEAD /d/b"},
       "s/a: " + unchecked + "\n"},
      {"copy, a result without an ETag and the copy",
       Command_copy,
       copy,
       {without_etag, kHead},
       0,
       {"PUT /d/b", "HEAD /d/b"},
       "Done. Copied s/a to d/b\n"},
      // No ACL goes onto a copy that is not known made.
      {"copy -keep:acl, a result without an ETag, unchecked",
       Command_copy,
       {"copy", "s/a", "d/b", "-keep:acl"},
       {SourceHeadReply(), kPolicy, without_etag},
       1,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b", "HEAD /d/b"},
       "s/a: " + unchecked + "\n"},
      {"copy -keep:acl of an ACL put on afterwards, an empty result",
       Command_copy,
       {"copy", "s/a", "d/b", "-keep:acl"},
       {SourceHeadReply(), UnsendableAclReply(), bare},
       1,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b"},
       "s/a: " + no_time + " -" + acl_not_put},
      {"copy -keep:acl of an ACL put on afterwards, a result without an ETag, unchecked",
       Command_copy,
       {"copy", "s/a", "d/b", "-keep:acl"},
       {SourceHeadReply(), UnsendableAclReply(), without_etag},
       1,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b", "HEAD /d/b"},
       "s/a: " + unchecked + acl_not_put},
      {"copy -keep:acl of an ACL put on afterwards, a result without an ETag and the copy",
       Command_copy,
       {"copy", "s/a", "d/b", "-keep:acl"},
       {SourceHeadReply(), UnsendableAclReply(), without_etag, kHead, acl_put_back::BucketList(),
        Fixed("200 OK")},
       0,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b", "HEAD /d/b", "GET /", "PUT /d/b?acl"},
       "Done. Copied s/a to d/b\n"},
      {"setmeta, an empty result",
       Command_setmeta,
       setmeta,
       {kHead, kPolicy, bare},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k"},
       "b/k: " + no_time + "\n"},
      {"setmeta of an ACL put back afterwards, an empty result",
       Command_setmeta,
       setmeta,
       {kHead, UnsendableAclReply(), bare},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k"},
       "b/k: " + no_time + acl_not_put_back},
      {"copy, an empty ETag and another object",
       Command_copy,
       copy,
       {empty_etag, older},
       1,
       {"PUT /d/b", "HEAD /d/b"},
       "s/a: " + not_the_copy},
      {"copy, an empty ETag and no time",
       Command_copy,
       copy,
       {empty_etag_no_time},
       1,
       {"PUT /d/b"},
       "s/a: file_err:1465 - The service answered the copy without naming its ETag or its time: "
       "it cannot be told from a copy that was not made.\n"},
      {"setmeta, an empty ETag and another object",
       Command_setmeta,
       setmeta,
       {kHead, kPolicy, empty_etag, older},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k", "HEAD /b/k"},
       "b/k: " + not_the_copy},
      {"copy, an empty ETag and the copy",
       Command_copy,
       copy,
       {empty_etag, kHead},
       0,
       {"PUT /d/b", "HEAD /d/b"},
       "Done. Copied s/a to d/b\n"},
  };
  for (const Case& c : cases) Check(c);
}

// The ACL a copy whose outcome is not known may have left off is named once,
// in the object's error line, never again on a line of its own.
TEST_F(ReplyResultsCommands, SetmetaNamesAnAclNotPutBackOnce) {
  Check({"setmeta of an ACL put back afterwards, an empty result",
         Command_setmeta,
         {"setmeta", "b/k", "-meta:x-amz-meta-color:blue"},
         {kHead, UnsendableAclReply(), Fixed("200 OK", "<CopyObjectResult/>")},
         1,
         {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k"},
         "b/k: file_err:1465"});
  EXPECT_EQ(Count(out, "If the copy was made"), 1u) << out;
  EXPECT_EQ(Count(out, "The ACL it had: "), 1u) << out;
}

// A listing whose next page starts over or does not move on: nothing of that
// page is shown or acted on.
TEST_F(ReplyResultsCommands, ListingThatLoops) {
  const std::string first = "GET /b/?prefix=d%2f&delimiter=%2F";
  const std::string second = first + "&marker=d%2fzebra";
  const loopback::Reply page = Fixed("200 OK", ListPage({"d/apple", "d/zebra"}, {}, true));
  const std::string starts_over =
      "file_err:1359 - The service sent a listing page that does not go on from the page before: "
      "it lists the key 'd/apple', which does not come after 'd/zebra'.\n";
  // Its marker is the one it was asked with, but it lists something new: the
  // page after it is asked for, and lists it again.
  const loopback::Reply mango = Fixed("200 OK", ListPage({"d/zz-mango"}, {}, true, "d/zebra"));
  const Case cases[] = {
      {"ls, the first page again",
       Command_ls,
       {"ls", "b/d/"},
       {page, page},
       1,
       {first, second},
       starts_over},
      {"ls, the first page again, not truncated",
       Command_ls,
       {"ls", "b/d/"},
       {page, Fixed("200 OK", ListPage({"d/apple", "d/zebra"}))},
       1,
       {first, second},
       starts_over},
      {"ls, a page whose marker does not move on",
       Command_ls,
       {"ls", "b/d/"},
       {page, mango, mango},
       1,
       {first, second, second},
       "file_err:1359 - The service sent a listing page that does not go on from the page before: "
       "it lists the key 'd/zz-mango' again.\n"},
      {"ls, an empty page whose marker does not move on",
       Command_ls,
       {"ls", "b/d/"},
       {page, Fixed("200 OK", ListPage({}, {}, true, "d/zebra"))},
       1,
       {first, second},
       "file_err:1359 - The service sent a truncated listing page that lists nothing new and does "
       "not move past 'd/zebra'.\n"},
      {"del, the first page again",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {page, page},
       1,
       {first, second},
       starts_over},
      // Each object would be deleted twice.
      {"del, the first page again, not truncated",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {page, Fixed("200 OK", ListPage({"d/apple", "d/zebra"}))},
       1,
       {first, second},
       starts_over},
  };
  for (const Case& c : cases) {
    Check(c);
    // ls shows each entry of the pages read once; del acts on nothing.
    std::string shown = out;
    const size_t error = shown.find(c.printed);
    if (error != std::string::npos) shown.erase(error, c.printed.size());
    const bool ls = c.command == Command_ls;
    EXPECT_EQ(Count(shown, "apple"), ls ? 1u : 0u) << c.what << "\n" << out;
    // The page of mango is read (and shown) only where it comes twice.
    EXPECT_EQ(Count(shown, "mango"), ls && c.replies.size() == 3 ? 1u : 0u) << c.what << "\n"
                                                                            << out;
  }
}

// The pages in order, each moving on: every entry once.
TEST_F(ReplyResultsCommands, ListingThatMovesOnShowsEveryEntryOnce) {
  const Case c = {
      "ls, two pages",
      Command_ls,
      {"ls", "b/d/"},
      {Fixed("200 OK", ListPage({"d/apple", "d/mango"}, {}, true)),
       Fixed("200 OK", ListPage({"d/zebra"}))},
      0,
      {"GET /b/?prefix=d%2f&delimiter=%2F", "GET /b/?prefix=d%2f&delimiter=%2F&marker=d%2fmango"},
      "zebra"};
  Check(c);
  EXPECT_EQ(Count(out, "apple"), 1u) << out;
  EXPECT_EQ(Count(out, "mango"), 1u) << out;
  EXPECT_EQ(Count(out, "zebra"), 1u) << out;
}

// A listing that failed found nothing to tell about: the error, and no
// "No objects found.".
TEST_F(ReplyResultsCommands, FailedListingFindsNoObjects) {
  const std::string listing = "GET /b/?prefix=d%2f&delimiter=%2F";
  const std::string error = "500 - InternalError - m";
  const Case cases[] = {
      {"del", Command_del, {"del", "b/d/*", "-noconfirm"}, {kListingError}, 1, {listing}, error},
      {"del, not a listing",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK")},
       1,
       {listing},
       "instead of a ListBucketResult document."},
      {"restore",
       Command_restore,
       {"restore", "b/d/*", "-days:1", "-noconfirm"},
       {kListingError},
       1,
       {listing},
       error},
      {"setmeta",
       Command_setmeta,
       {"setmeta", "b/d/*", "-meta:x-amz-meta-color:blue"},
       {kListingError},
       1,
       {listing},
       error},
      {"setacl",
       Command_setacl,
       {"setacl", "b/d/*", "-cacl:private"},
       {kListingError},
       1,
       {listing},
       error},
  };
  for (const Case& c : cases) Check(c);
}

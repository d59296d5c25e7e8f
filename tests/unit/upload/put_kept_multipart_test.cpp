#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "unit/commands/command_on_loopback.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/test_support/setting_headers.hpp"
#include "unit/upload/multipart_replies.hpp"
#include "unit/upload/put_run_support.hpp"

// A file sent in parts over an object that existed: what is kept goes with
// the start, and every copy of the new object onto itself (the MD5 stamp)
// carries the ACL the object was made with, so that no request puts or reads
// an ACL around it. An upload another command started, which this one
// continues, was made with an ACL this one does not know: it is read before
// the copy and sent with it. Over an object with kept data such an upload
// is not continued at all but aborted, and the put says so. ACL headers a
// HEAD reply carries are never sent back.

namespace {

using loopback::Fixed;
using put_run::Head;
using put_run::Sent;
using test_support::SettingHeaderLines;

using multipart_replies::Completed;
using multipart_replies::Copied;
using multipart_replies::Initiated;
using multipart_replies::kBytes;
using multipart_replies::kEarlierUpload;
using multipart_replies::kKey;
using multipart_replies::kObjectETag;
using multipart_replies::kPartETag;
using multipart_replies::Uploads;

// The object before the put: its user metadata, written a while ago.
loopback::Reply OldHead() {
  return Fixed("200 OK", "",
               "ETag: \"old\"\r\nx-amz-meta-shared: old\r\nx-amz-meta-other: kept\r\n"
               "Last-Modified: Tue, 02 Jan 2024 03:04:05 GMT\r\n");
}

// The object the completion made, as a HEAD shows it with ACL headers that a
// service (or a proxy) added: data, never sent back.
loopback::Reply HeadWithAclHeaders() {
  return [](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\nETag: \"" + kObjectETag +
           "\"\r\nx-amz-acl: public-read\r\nx-amz-grant-read: "
           "uri=http://acs.amazonaws.com/groups/global/AllUsers\r\n\r\n";
  };
}

// The requests that carried ACL headers (x-amz-acl, grant headers), each
// once as "METHOD TARGET: header header...".
std::vector<std::string> RequestsWithAclHeaders(const std::vector<loopback::Request>& requests) {
  std::vector<std::string> carriers;
  for (const loopback::Request& request : requests) {
    std::string line = request.method + " " + request.target + ":";
    bool any = false;
    for (const std::string& header : SettingHeaderLines(request)) {
      if (header.rfind("x-amz-acl", 0) != 0 && header.rfind("x-amz-grant", 0) != 0) continue;
      line += " " + header;
      any = true;
    }
    if (any) carriers.push_back(line);
  }
  return carriers;
}

}  // namespace

TEST(PutKeptMultipart, WhatIsKeptGoesWithTheStartAndTheCopiesOntoItself) {
  const std::string grants = " x-amz-grant-full-control: id=o x-amz-grant-read: id=r";
  const loopback::Reply kNoParts =
      Fixed("200 OK", "<ListPartsResult><IsTruncated>false</IsTruncated></ListPartsResult>");
  const loopback::Reply kGone =
      Fixed("404 Not Found", "<Error><Code>NoSuchUpload</Code><Message></Message></Error>");
  const struct {
    const char* what;
    std::string flags;
    std::vector<loopback::Reply> replies;
    std::vector<std::string> sent;
    std::vector<std::string> carriers;
    bool not_continued = false;  // an upload of the key was aborted for -keep
    std::string retries = "-retry:0";
  } rows[] = {
      {"-keep over an object that existed",
       "-keep -cacl:public-read -meta:x-amz-meta-shared:typed",
       {OldHead(), AclPolicyReply(), Fixed("200 OK", Uploads("")), Initiated(), put_run::EchoETag(),
        Completed(), HeadWithAclHeaders(), Copied(kPartETag)},
       {"HEAD " + kKey, "GET " + kKey + "?acl", "GET /b/?uploads", "POST " + kKey + "?uploads",
        "PUT " + kKey + "?partNumber=1&uploadId=U", "POST " + kKey + "?uploadId=U", "HEAD " + kKey,
        "PUT " + kKey},
       {"POST " + kKey + "?uploads:" + grants, "PUT " + kKey + ":" + grants}},
      {"a typed ACL, no -keep",
       "-cacl:public-read",
       {Fixed("200 OK", Uploads("")), Initiated(), put_run::EchoETag(), Completed(),
        HeadWithAclHeaders(), Copied(kPartETag)},
       {"GET /b/?uploads", "POST " + kKey + "?uploads", "PUT " + kKey + "?partNumber=1&uploadId=U",
        "POST " + kKey + "?uploadId=U", "HEAD " + kKey, "PUT " + kKey},
       {"POST " + kKey + "?uploads: x-amz-acl: public-read",
        "PUT " + kKey + ": x-amz-acl: public-read"}},
      // Continued: the start was another command's; its ACL is read.
      {"an upload another command started",
       "-cacl:public-read",
       {Fixed("200 OK", Uploads(kEarlierUpload)), Fixed("404 Not Found"),
        multipart_replies::EarlierUploadsPart(), Completed(), Head(kBytes.size(), kObjectETag),
        AclPolicyReply(), Copied(kPartETag)},
       {"GET /b/?uploads", "HEAD " + kKey, "GET " + kKey + "?uploadId=U0",
        "POST " + kKey + "?uploadId=U0", "HEAD " + kKey, "GET " + kKey + "?acl", "PUT " + kKey},
       {"PUT " + kKey + ":" + grants}},
      // Over an object with kept data an earlier upload is not continued:
      // its parts are listed and it is aborted, and a new one starts.
      {"-keep, an upload another command started",
       "-keep:acl -cacl:public-read",
       {AclPolicyReply(), Fixed("200 OK", Uploads(kEarlierUpload)), OldHead(), kNoParts,
        Fixed("204 No Content"), Initiated(), put_run::EchoETag(), Completed(),
        Head(kBytes.size(), kObjectETag), Copied(kPartETag)},
       {"GET " + kKey + "?acl", "GET /b/?uploads", "HEAD " + kKey, "GET " + kKey + "?uploadId=U0",
        "DELETE " + kKey + "?uploadId=U0", "POST " + kKey + "?uploads",
        "PUT " + kKey + "?partNumber=1&uploadId=U", "POST " + kKey + "?uploadId=U", "HEAD " + kKey,
        "PUT " + kKey},
       {"POST " + kKey + "?uploads:" + grants, "PUT " + kKey + ":" + grants},
       true},
      // An abort answered 404 NoSuchUpload found the upload gone: aborted,
      // whether at once or when the retry of an abort whose reply was lost
      // finds its own work done.
      {"-keep, an upload another command started, its abort answered gone",
       "-keep:acl -cacl:public-read",
       {AclPolicyReply(), Fixed("200 OK", Uploads(kEarlierUpload)), OldHead(), kNoParts, kGone,
        Initiated(), put_run::EchoETag(), Completed(), Head(kBytes.size(), kObjectETag),
        Copied(kPartETag)},
       {"GET " + kKey + "?acl", "GET /b/?uploads", "HEAD " + kKey, "GET " + kKey + "?uploadId=U0",
        "DELETE " + kKey + "?uploadId=U0", "POST " + kKey + "?uploads",
        "PUT " + kKey + "?partNumber=1&uploadId=U", "POST " + kKey + "?uploadId=U", "HEAD " + kKey,
        "PUT " + kKey},
       {"POST " + kKey + "?uploads:" + grants, "PUT " + kKey + ":" + grants},
       true},
      {"-keep, an upload another command started, its abort failing on the service's side and "
       "its retry answered gone",
       "-keep:acl -cacl:public-read",
       {AclPolicyReply(), Fixed("200 OK", Uploads(kEarlierUpload)), OldHead(), kNoParts,
        Fixed("500 Internal Server Error",
              "<Error><Code>InternalError</Code><Message>m</Message></Error>"),
        kGone, Initiated(), put_run::EchoETag(), Completed(), Head(kBytes.size(), kObjectETag),
        Copied(kPartETag)},
       {"GET " + kKey + "?acl", "GET /b/?uploads", "HEAD " + kKey, "GET " + kKey + "?uploadId=U0",
        "DELETE " + kKey + "?uploadId=U0", "DELETE " + kKey + "?uploadId=U0",
        "POST " + kKey + "?uploads", "PUT " + kKey + "?partNumber=1&uploadId=U",
        "POST " + kKey + "?uploadId=U", "HEAD " + kKey, "PUT " + kKey},
       {"POST " + kKey + "?uploads:" + grants, "PUT " + kKey + ":" + grants},
       true,
       "-retry:1 -retrywait:0"},
  };
  const std::string not_continued =
      "Previous multipart upload not continued and aborted: it may not carry the metadata and "
      "ACL that -keep keeps. :: d/a.txt\n";
  for (const auto& row : rows) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", kBytes}});
    loopback::Server server(row.replies, Fixed("500 Script Ended"));
    const test_support::ProgramRun run = put_run::Put(
        home, server, "put " + local.Path("a.txt") + " b/d/ -mul " + row.flags, row.retries);
    EXPECT_EQ(run.exit_code, 0) << row.what << "\n" << run.output;
    EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << row.what << "\n" << run.output;
    const std::vector<loopback::Request> requests = server.Requests();
    EXPECT_EQ(Sent(requests), row.sent) << row.what << "\n" << run.output;
    EXPECT_EQ(RequestsWithAclHeaders(requests), row.carriers) << row.what;
    EXPECT_EQ(run.output.find(row.not_continued ? not_continued : "Previous multipart upload") !=
                  std::string::npos,
              row.not_continued)
        << row.what << "\n"
        << run.output;
  }
}

TEST(PutKeptMultipart, TheStartCarriesTheKeptMetadataOverTheTypedValues) {
  // The kept names as the object's HEAD spells them, in any letter case.
  const struct {
    loopback::Reply head;
    std::vector<std::string> sent;
  } rows[] = {
      {OldHead(),
       {"Content-Type: text/plain", "x-amz-meta-new: 1", "x-amz-meta-other: kept",
        "x-amz-meta-shared: old"}},
      {loopback::UpperCaseNames(OldHead()),
       {"Content-Type: text/plain", "X-AMZ-META-OTHER: kept", "X-AMZ-META-SHARED: old",
        "x-amz-meta-new: 1"}},
  };
  for (const auto& row : rows) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", kBytes}});
    loopback::Server server(
        {row.head, Fixed("200 OK", Uploads("")), Initiated(), put_run::EchoETag(), Completed()},
        Fixed("500 Script Ended"));
    const test_support::ProgramRun run = put_run::Put(
        home, server,
        "put " + local.Path("a.txt") +
            " b/d/ -mul -nomulmd5 -keep:meta \"-meta:x-amz-meta-shared:typed|x-amz-meta-new:1\"");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const std::vector<loopback::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u) << run.output;
    EXPECT_EQ(SettingHeaderLines(requests[2]), row.sent);
  }
}

// The first copy onto itself whose reply never came is looked for on the
// object: carrying its stamp it was made and counts; without it, it was not
// and the file fails; unread, the error says that the stamp may be on it,
// with the line that takes it off.
TEST(PutKeptMultipart, AStampingCopyWithoutAReplyIsLookedForOnTheObject) {
  const loopback::Reply failed = Fixed(
      "500 Internal Server Error", "<Error><Code>InternalError</Code><Message>m</Message></Error>");
  // The object after the copy: made, with the stamp it was sent and the MD5
  // of its bytes as its ETag; or the upload as it was checked.
  const auto object = [](bool stamped) -> loopback::Reply {
    return [stamped](const loopback::Request&) {
      return std::string("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\nETag: \"") +
             (stamped ? put_run::Md5Hex("hello") : kObjectETag) + "\"\r\n" +
             (stamped ? "x-amz-meta-corvants-md5recalc: STAMP\r\n" : "") + "\r\n";
    };
  };
  const struct {
    const char* what;
    loopback::Reply read_back;
    int status;
    std::string printed;
  } rows[] = {
      {"made", object(true), 0, "Finalizing upload\n"},
      {"made, the read-back's names in upper case", loopback::UpperCaseNames(object(true)), 0,
       "Finalizing upload\n"},
      {"not made", object(false), 1,
       "Error recalculating MD5 for file : d/a.txt\nb/d/a.txt: com_err:52 - Empty reply from "
       "server\n"},
      {"not read back", failed, 1,
       "b/d/a.txt: com_err:52 - Empty reply from server - b/d/a.txt may carry "
       "x-amz-meta-corvants-md5recalc, which says that its ETag is the MD5 of its bytes: if its "
       "ETag is not, remove it with: setmeta b/d/a.txt -meta:x-amz-meta-corvants-md5recalc\n"},
  };
  for (const auto& row : rows) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", kBytes}});
    // The read-back answers with the stamp the copy was sent.
    auto stamp = std::make_shared<std::string>();
    const loopback::Reply copy = loopback::Cut(
        [stamp](const loopback::Request& request) {
          *stamp = request.headers.at("x-amz-meta-corvants-md5recalc");
          return Copied(kPartETag)(request);
        },
        0);
    const loopback::Reply read_back = [stamp,
                                       reply = row.read_back](const loopback::Request& request) {
      std::string text = reply(request);
      const std::size_t at = text.find("STAMP");
      if (at != std::string::npos) text.replace(at, 5, *stamp);
      return text;
    };
    loopback::Server server({Fixed("200 OK", Uploads("")), Initiated(), put_run::EchoETag(),
                             Completed(), Head(kBytes.size(), kObjectETag), copy, read_back},
                            Fixed("500 Script Ended"));
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ -mul");
    EXPECT_EQ(run.exit_code, row.status) << row.what << "\n" << run.output;
    EXPECT_NE(run.output.find(row.printed), std::string::npos) << row.what << "\n" << run.output;
    const std::vector<std::string> sent = Sent(server);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "PUT " + kKey), 1) << row.what;
  }
}

// An ACL that grant headers cannot carry is put on the object after the
// upload and its copies onto itself, which go out with none: the object is
// its owner's until then. Should the put-back never run because a request
// before it failed once the object was (or may have been) made, the file's
// error says what the object holds as far as that is known, and the ACL it
// should hold. A continued upload's ACL, which its start gave it, is read
// before the copies and put back the same way; until a copy is made, the
// object keeps it.
TEST(PutKeptMultipart, AnAclToPutBackThatNeverWentOnIsNamed) {
  const std::string kept =
      "b/d/a.txt holds the uploaded file with its owner's grants only, not the ACL it had: that "
      "ACL cannot be sent with the upload (the grantee 'r,s' cannot be written in a grant "
      "header), and it was not put back, as ";
  const std::string the_acl = ". The ACL it had: <AccessControlPolicy><Owner>";
  const loopback::Reply failed = Fixed(
      "500 Internal Server Error", "<Error><Code>InternalError</Code><Message>m</Message></Error>");
  const loopback::Reply completed_without_etag =
      Fixed("200 OK",
            "<CompleteMultipartUploadResult><Key>d/a.txt</Key><ETag></ETag>"
            "</CompleteMultipartUploadResult>");
  const std::vector<loopback::Reply> keep_start = {
      UnsendableAclReply(), Fixed("200 OK", Uploads("")), Initiated(), put_run::EchoETag()};
  // A continued upload: its completed object is checked, then its ACL read.
  const std::vector<loopback::Reply> continued = {
      Fixed("200 OK", Uploads(kEarlierUpload)), Fixed("404 Not Found"),
      multipart_replies::EarlierUploadsPart(),  Completed(),
      Head(kBytes.size(), kObjectETag),         UnsendableAclReply()};
  const loopback::Reply list = acl_put_back::BucketList();
  // The stamping copy of a service that keeps the ETag of parts, and the
  // object it leaves, which the HEAD before the un-stamping copy reads.
  const loopback::Reply parts_copy = Copied(kObjectETag);
  const loopback::Reply stamped = [](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\nETag: \"" + kObjectETag +
           "\"\r\nx-amz-meta-corvants-md5recalc: Tue, 02 Jan 2026 03:04:05 GMT\r\n\r\n";
  };
  const loopback::Reply another = Head(3333, "0123");
  const loopback::Reply lost_copy = loopback::Cut(Copied(kPartETag), 0);
  const std::string other_line =
      "b/d/a.txt holds another object now, not the uploaded file: the ACL it had was not put on "
      "it. The ACL it had: <AccessControlPolicy>";
  const auto then = [](std::vector<loopback::Reply> first,
                       const std::vector<loopback::Reply>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
  };
  const struct {
    const char* what;
    std::string flags;
    std::vector<loopback::Reply> replies;
    int status;
    std::string printed;  // "" when no line may name the ACL
    bool put_back;        // a PUT ?acl was sent
  } rows[] = {
      // The whole line: labelled bucket/key, the command that takes the stamp
      // off last, after every sentence.
      {"the stamping copy failed, the object not read after it", "-keep:acl",
       then(keep_start, {Completed(), Head(kBytes.size(), kObjectETag), failed, failed}), 1,
       "\nb/d/a.txt: 500 - InternalError - m - The copy of b/d/a.txt onto itself failed, and "
       "b/d/a.txt could not be read after it (500 - 500 Internal Server Error): whether it still "
       "holds the uploaded file is not known. Whatever b/d/a.txt holds now, the ACL it had was "
       "not put on it: that ACL cannot be sent with the upload (the grantee 'r,s' cannot be "
       "written in a grant header), and it was not put back, as the copy onto itself that "
       "follows the upload failed. The ACL it had: " +
           acl_put_back::kKept +
           " b/d/a.txt may carry x-amz-meta-corvants-md5recalc, which says that its ETag is the "
           "MD5 of its bytes: if its ETag is not, remove it with: setmeta b/d/a.txt "
           "-meta:x-amz-meta-corvants-md5recalc\n",
       false},
      {"the stamping copy's reply lost, the upload as it was after it", "-keep:acl",
       then(keep_start, {Completed(), Head(kBytes.size(), kObjectETag), lost_copy,
                         Head(kBytes.size(), kObjectETag)}),
       1,
       "\nb/d/a.txt: com_err:52 - Empty reply from server - " + kept +
           "the copy onto itself that follows the upload failed. The ACL it had: " +
           acl_put_back::kKept + "\n",
       false},
      {"the completion's reply never came", "-keep:acl",
       then(keep_start, {loopback::Cut(Completed(), 0)}), 1,
       "If the upload was stored, " + kept + "the upload's completion failed" + the_acl, false},
      {"the completed object could not be checked", "-keep:acl",
       then(keep_start, {completed_without_etag, failed}), 1,
       "b/d/a.txt: 500 - 500 Internal Server Error - The upload was completed, but the HEAD "
       "request that checks the object after it failed. " +
           kept + "the object could not be checked" + the_acl,
       false},
      // A result that names no ETag is checked on the object, as an empty one is.
      {"the completion's result without an ETag", "-keep:acl",
       then(keep_start,
            {Fixed("200 OK",
                   "<CompleteMultipartUploadResult><Key>d/a.txt</Key>"
                   "</CompleteMultipartUploadResult>"),
             Head(kBytes.size(), kObjectETag), Copied(kPartETag), list, Fixed("200 OK")}),
       0, "Re-applying original ACL ...\n", true},
      // None under the key after the completion: whether the upload was
      // stored is not known, and nothing holds it or the ACL.
      {"the completion's result without an ETag, none under the key after it", "-keep:acl",
       then(keep_start, {completed_without_etag, Fixed("404 Not Found")}), 1,
       "b/d/a.txt: 404 - 404 Not Found - The service's reply to the completion named no ETag, "
       "and the HEAD request that checks the object after it found none under the key: whether "
       "the upload was stored is not known. No object is under b/d/a.txt now: the ACL it had, "
       "which cannot be sent with the upload (the grantee 'r,s' cannot be written in a grant "
       "header), was not put back" +
           the_acl,
       false},
      {"the completion's result without an ETag, another object under the key", "-keep:acl",
       then(keep_start, {completed_without_etag, another}), 1, other_line, false},
      {"the completion refused", "-keep:acl",
       then(keep_start, {Fixed("400 Bad Request",
                               "<Error><Code>InvalidPart</Code><Message>m</Message></Error>")}),
       1, "", false},
      {"all went well", "-keep:acl",
       then(keep_start, {Completed(), Head(kBytes.size(), kObjectETag), Copied(kPartETag), list,
                         Fixed("200 OK")}),
       0, "Re-applying original ACL ...\n", true},
      {"the stamp taken off again", "-keep:acl",
       then(keep_start, {Completed(), Head(kBytes.size(), kObjectETag), parts_copy, stamped,
                         parts_copy, list, Fixed("200 OK")}),
       0, "Re-applying original ACL ...\n", true},
      // Another writer's object under the key after the stamping copy: no
      // un-stamping copy, no ACL put on it.
      {"another object before the un-stamping copy", "-keep:acl",
       then(keep_start, {Completed(), Head(kBytes.size(), kObjectETag), parts_copy, another}), 1,
       other_line, false},
      {"the un-stamping copy's reply lost, another object after it", "-keep:acl",
       then(keep_start, {Completed(), Head(kBytes.size(), kObjectETag), parts_copy, stamped,
                         loopback::Cut(parts_copy, 0), another}),
       1, other_line, false},
      {"the put-back refused", "-keep:acl",
       then(keep_start, {Completed(), Head(kBytes.size(), kObjectETag), Copied(kPartETag), list,
                         acl_put_back::PutBackRefused()}),
       1,
       "b/d/a.txt holds the uploaded file with its owner's grants only, or another writer's "
       "object that has replaced it since, not the ACL it had: that ACL cannot be sent with the "
       "upload (the grantee 'r,s' cannot be written in a grant header), and putting it back was "
       "refused. The ACL it had: <AccessControlPolicy>",
       true},
      {"the put-back found no object", "-keep:acl",
       then(keep_start,
            {Completed(), Head(kBytes.size(), kObjectETag), Copied(kPartETag), list,
             Fixed("404 Not Found", "<Error><Code>NoSuchKey</Code><Message>m</Message></Error>")}),
       1,
       "\nb/d/a.txt: 404 - NoSuchKey - m - No object is under b/d/a.txt now: the uploaded file "
       "was deleted since it was made, and the ACL it had, which cannot be sent with the upload "
       "(the grantee 'r,s' cannot be written in a grant header), was not put back. The ACL it "
       "had: <AccessControlPolicy>",
       true},
      {"a continued upload", "", then(continued, {Copied(kPartETag), list, Fixed("200 OK")}), 0,
       "Re-applying original ACL ...\n", true},
      // The object checked first: another one's ACL is never read for the
      // one its upload was started with.
      {"a continued upload, another object under the key",
       "",
       {Fixed("200 OK", Uploads(kEarlierUpload)), Fixed("404 Not Found"),
        multipart_replies::EarlierUploadsPart(), Completed(), another},
       1,
       "The object under the key is not the one expected",
       false},
      // A continued upload's object holds the ACL its upload was started
      // with until a copy onto itself is made.
      {"a continued upload, the stamping copy's outcome unknown", "", then(continued, {lost_copy}),
       1,
       "If the copy onto itself was made, b/d/a.txt holds the uploaded file with its owner's "
       "grants only, not the ACL its upload was started with: that ACL cannot be sent with the "
       "copy onto itself (the grantee 'r,s' cannot be written in a grant header), and it was not "
       "put back, as the copy onto itself that follows the upload failed; if it was not, "
       "b/d/a.txt keeps that ACL. The ACL its upload was started with: <AccessControlPolicy>",
       false},
      // Refused, and a HEAD after that shows the upload: stored whole, with
      // the ACL its start gave it and nothing put back.
      {"a continued upload, the stamping copy refused", "",
       then(continued,
            {Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code><Message>m</Message></Error>"),
             Head(kBytes.size(), kObjectETag)}),
       0,
       "WARNING - The copy of b/d/a.txt onto itself was answered 403 AccessDenied and not made, so "
       "its ETag was not re-hashed: it is stored whole and keeps the ETag of its parts '" +
           kObjectETag + "'.\n",
       false},
      {"a continued upload, the stamping copy failing on the service's side", "",
       then(continued, {failed, Head(kBytes.size(), kObjectETag)}), 0,
       "WARNING - The copy of b/d/a.txt onto itself was answered 500 InternalError and not made",
       false},
      {"a continued upload, the stamping copy's reply lost, not found made", "",
       then(continued, {lost_copy, Head(kBytes.size(), kObjectETag)}), 1,
       "b/d/a.txt keeps the ACL its upload was started with: the copy onto itself was not made.",
       false},
      {"a continued upload, another object under the key after the stamping copy", "",
       then(continued, {failed, Head(7, "0123")}), 1,
       "b/d/a.txt holds another object now, not the uploaded file: the ACL its upload was "
       "started with was not put on it. The ACL its upload was started with: "
       "<AccessControlPolicy>",
       false},
  };
  for (const auto& row : rows) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", kBytes}});
    loopback::Server server(row.replies, Fixed("500 Script Ended"));
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ -mul " + row.flags);
    EXPECT_EQ(run.exit_code, row.status) << row.what << "\n" << run.output;
    // No line claims what the row's does not.
    if (row.printed.find("owner's grants only") == std::string::npos) {
      EXPECT_EQ(run.output.find("owner's grants only"), std::string::npos) << row.what << "\n"
                                                                           << run.output;
    }
    if (!row.printed.empty()) {
      EXPECT_NE(run.output.find(row.printed), std::string::npos) << row.what << "\n" << run.output;
    }
    const std::vector<std::string> sent = Sent(server);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "PUT " + kKey + "?acl"), row.put_back ? 1 : 0)
        << row.what << "\n"
        << run.output;
    // Put back under the requester, as the bucket list names it.
    if (row.put_back) {
      const std::vector<loopback::Request> requests = server.Requests();
      ASSERT_GE(sent.size(), 2u) << row.what;
      EXPECT_EQ(sent[sent.size() - 2], "GET /") << row.what;
      EXPECT_EQ(requests.back().body, acl_put_back::kKeptUnderWriter)
          << row.what << "\n"
          << ::testing::PrintToString(sent) << "\n"
          << run.output;
    }
    // Nothing is concluded of the service from another object's HEAD, and
    // no copy goes onto it.
    if (row.printed.find("another object") != std::string::npos) {
      EXPECT_EQ(run.output.find("keeps the ETag of parts"), std::string::npos) << row.what;
      const long copies =
          std::string(row.what).find("un-stamping copy's reply") != std::string::npos ? 2 : 1;
      EXPECT_LE(std::count(sent.begin(), sent.end(), "PUT " + kKey), copies) << row.what << "\n"
                                                                             << run.output;
    }
    // Another object's ACL is never read as the one to put back.
    if (std::string(row.what) == "a continued upload, another object under the key") {
      EXPECT_EQ(std::count(sent.begin(), sent.end(), "GET " + kKey + "?acl"), 0) << row.what;
      EXPECT_EQ(run.output.find("The ACL its upload was started with"), std::string::npos);
    }
    EXPECT_EQ(RequestsWithAclHeaders(server.Requests()), std::vector<std::string>{}) << row.what;
  }
}

// A kept entry with an empty value is metadata like any other: the start
// carries it, and so does the copy onto itself, which reads it back from
// the object.
TEST(PutKeptMultipart, AnEmptyKeptValueSurvivesTheCopiesOntoItself) {
  const std::string empty = "x-amz-meta-empty:\r\n";
  test_support::TempHome home;
  put_run::LocalFiles local({{"a.txt", kBytes}});
  const loopback::Reply completed_head = [empty](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\nETag: \"" + kObjectETag +
           "\"\r\nx-amz-meta-other: kept\r\n" + empty + "\r\n";
  };
  loopback::Server server(
      {Fixed("200 OK", "", "ETag: \"old\"\r\nx-amz-meta-other: kept\r\n" + empty),
       Fixed("200 OK", Uploads("")), Initiated(), put_run::EchoETag(), Completed(), completed_head,
       Copied(kPartETag)},
      Fixed("500 Script Ended"));
  const test_support::ProgramRun run =
      put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ -mul -keep:meta");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::vector<loopback::Request> requests = server.Requests();
  ASSERT_EQ(Sent(requests), (std::vector<std::string>{
                                "HEAD " + kKey, "GET /b/?uploads", "POST " + kKey + "?uploads",
                                "PUT " + kKey + "?partNumber=1&uploadId=U",
                                "POST " + kKey + "?uploadId=U", "HEAD " + kKey, "PUT " + kKey}))
      << run.output;
  const std::vector<std::string> kept = {"x-amz-meta-empty:", "x-amz-meta-other: kept"};
  for (const std::size_t index : {std::size_t{2}, std::size_t{6}}) {
    std::vector<std::string> lines = SettingHeaderLines(requests[index]);
    std::erase(lines, "Content-Type: text/plain");
    EXPECT_EQ(lines, kept) << Sent(requests)[index];
  }
}

// A continued upload whose ACL the service will not give (moto fails to
// read the ACL of an object made from an upload started without one;
// credentials that may write but not read ACLs) is not copied onto itself,
// which would take that ACL off. Whether it is stored is what one HEAD of
// the key shows after that refusal, never the refusal's kind: the upload as
// checked is stored whole with a warning, and -move deletes the file; none
// under the key (deleted right after the completion's check), another
// account's object (its HEAD refused, or another ETag) is the file's error,
// the file kept, the line saying what the HEAD showed. A read that got no
// reply at all stays the file's error.
TEST(PutKeptMultipart, AContinuedUploadWhoseAclIsRefusedIsStoredOnlyWhereAReadShowsIt) {
  const std::string stored =
      "), so it was not copied onto itself, which would have taken off "
      "the ACL its upload's start gave it: its ETag was not re-hashed: it "
      "is stored whole and keeps the ETag of its parts '" +
      kObjectETag + "'.\n";
  const loopback::Reply refused =
      Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code><Message>m</Message></Error>");
  const loopback::Reply upload = Head(kBytes.size(), kObjectETag);
  const loopback::Reply none;
  const struct {
    const char* what;
    loopback::Reply acl;
    loopback::Reply look;  // the HEAD after the ACL read, none where no HEAD is sent
    int status;
    std::string printed;
  } rows[] = {
      {"moto's failure", Fixed("500 INTERNAL SERVER ERROR", "<!doctype html><title>500</title>"),
       upload, 0,
       "WARNING - The ACL of b/d/a.txt could not be read (the service answered 500" + stored},
      {"refused, the upload under the key", refused, upload, 0,
       "WARNING - The ACL of b/d/a.txt could not be read (the service answered 403 AccessDenied" +
           stored},
      {"no reply", loopback::Cut(Fixed("200 OK"), 0), none, 1,
       "Error recalculating MD5 for file : d/a.txt\nb/d/a.txt: com_err:52 - Empty reply from "
       "server\n"},
      {"none under the key, deleted after the completion's check",
       Fixed("404 Not Found", "<Error><Code>NoSuchKey</Code><Message>m</Message></Error>"),
       Fixed("404 Not Found"), 1,
       "Error recalculating MD5 for file : d/a.txt\nb/d/a.txt: 404 - NoSuchKey - m - The read of "
       "the ACL of b/d/a.txt failed, and a HEAD request after it found no object under b/d/a.txt: "
       "the uploaded file was deleted since it was made. The local file is kept (-move).\n"},
      {"another account's private object under the key", refused, Fixed("403 Forbidden"), 1,
       " - The read of the ACL of b/d/a.txt failed, and b/d/a.txt could not be read after it (403 "
       "- 403 Forbidden - Access denied or the credentials are wrong: set / load the correct "
       "Access Key ID and Secret Access Key using commands 'saveauth' or 'loadauth'): whether it "
       "still holds the uploaded file is not known.\n"},
      {"another object under the key", refused, Head(7, "0123"), 1,
       " - The read of the ACL of b/d/a.txt failed, and b/d/a.txt holds another object now, not "
       "the uploaded file (ETag '0123', 7 bytes instead of ETag '" +
           kObjectETag + "', 5 bytes). The local file is kept (-move).\n"},
  };
  for (const auto& row : rows) {
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", kBytes}});
    std::vector<loopback::Reply> replies = {Fixed("200 OK", Uploads(kEarlierUpload)),
                                            Fixed("404 Not Found"),
                                            multipart_replies::EarlierUploadsPart(),
                                            Completed(),
                                            upload,
                                            row.acl};
    if (row.look) replies.push_back(row.look);
    loopback::Server server(replies, Fixed("500 Script Ended"));
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ -mul -move");
    EXPECT_EQ(run.exit_code, row.status) << row.what << "\n" << run.output;
    EXPECT_NE(run.output.find(row.printed), std::string::npos) << row.what << "\n" << run.output;
    EXPECT_EQ(std::filesystem::exists(local.Path("a.txt")), row.status != 0) << row.what;
    const std::vector<std::string> sent = Sent(server);
    EXPECT_EQ(sent.size(), replies.size()) << row.what << "\n" << run.output;
    EXPECT_EQ(sent.back(), row.look ? "HEAD " + kKey : "GET " + kKey + "?acl") << row.what << "\n"
                                                                               << run.output;
    // No copy onto itself of an object whose ACL is not known.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "PUT " + kKey), 0) << row.what;
  }
}

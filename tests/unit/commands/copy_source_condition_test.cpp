/*
 * Tests that copy -keep:acl and setmeta make their copy conditional on the ETag they read, by
 * giving each command a scripted list of loopback replies and checking the requests sent, the exit
 * code and the printed text. Each case lists its replies in the order the command sends requests:
 * a HEAD of the source, a GET of its ACL, the PUT of the copy, then, depending on the copy's
 * reply, a second HEAD of the source and an ACL PUT. CheckCopy runs a case through the fixture's
 * Check and then reads the recorded requests. The copy at a given index must carry
 * x-amz-copy-source-if-match with the quoted ETag read, and any later ACL PUT with a canned ACL
 * must set it to private. The HEAD helpers take a chosen ETag and x-amz-meta-a value, so a case
 * can show the source unchanged, replaced, or already carrying the metadata sent.
 */
#include <gtest/gtest.h>

#include "commands/copy.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/s3client/replaced_source_replies.hpp"

// copy -keep:acl and setmeta copy the object they read and no other: the
// copy names the ETag read as its condition. Another writer replacing the
// object between the reads and the copy gets, from a service that honours
// the condition, a refused copy (412), a look at the source that shows that
// object, and nothing more; from one that ignores it, a copy whose reply
// names another ETag (for a copy to another key, one the source no longer
// has either), after which nothing goes on: no ACL is put on the copy, and
// grants it carried are taken off.

namespace {

using loopback::Fixed;
using replaced_source::CopiedAs;
using replaced_source::HonouringReplaced;
using replaced_source::kOtherMd5;
using replaced_source::kPreconditionFailed;
using replaced_source::kPublicRead;
using replaced_source::kReadMd5;
using replaced_source::ReplacedHead;

// HEAD reply for the object as first read: the plain ETag kReadMd5 that the copy's condition must
// name, and a=1, the value before the a=2 that setmeta sends.
loopback::Reply ReadHead() {
  return Fixed("200 OK", "", "ETag: \"" + kReadMd5 + "\"\r\nx-amz-meta-a: 1\r\n");
}

// An object uploaded in parts, and another writer's.
const std::string kPartsETag = "0123456789abcdef0123456789abcdef-2";
// Both ETags end in the same part count, -2, so a replaced object in parts differs from the one
// read only in the digits before the dash.
const std::string kOtherPartsETag = "fedcba9876543210fedcba9876543210-2";

// HEAD reply with any ETag; metadata defaults to "1", the source's value, while "2" gives an
// object that already shows what setmeta or copy -meta sends.
loopback::Reply HeadOf(const std::string& etag, const std::string& metadata = "1") {
  return Fixed("200 OK", "", "ETag: \"" + etag + "\"\r\nx-amz-meta-a: " + metadata + "\r\n");
}

// Fixture adding one check on top of CommandOnLoopback's Check; requests is read after Check and
// holds what the case sent, in order, with its headers.
struct CopySourceCondition : CommandOnLoopback {
  // Checks the case, and that its copy (request copy_index) named the ETag read.
  void CheckCopy(const LoopbackCommandCase& c, std::size_t copy_index,
                 const std::string& read = kReadMd5) {
    Check(c);
    // ASSERT returns from this helper before indexing past the end, for a command that stopped
    // before its copy; only CheckCopy returns, so the caller's loop goes on to the next case.
    ASSERT_GT(requests.size(), copy_index) << c.what;
    // The condition names the ETag with its quotes; for an object in parts the -2 stays part of
    // it, so callers pass kPartsETag in place of the default.
    EXPECT_EQ(requests[copy_index].headers["x-amz-copy-source-if-match"], "\"" + read + "\"")
        << c.what;
    // Grants the copy carried are taken off with the canned ACL private.
    for (std::size_t i = copy_index + 1; i < requests.size(); ++i) {
      // Only ACL PUTs are checked; the second HEAD and the copy itself are skipped.
      if (requests[i].target.find("?acl") == std::string::npos) continue;
      // An ACL PUT without an x-amz-acl header passes here unchecked.
      if (requests[i].headers.count("x-amz-acl") == 0) continue;
      EXPECT_EQ(requests[i].headers.at("x-amz-acl"), "private") << c.what;
    }
  }
};

}  // namespace

// Six cases: four where another writer replaced s/a and the command exits 1, and two where the
// copy counts as the object read and the ACL is put back.
TEST_F(CopySourceCondition, CopyKeepAcl) {
  const CommandArgs copy = {"copy", "s/a", "d/b", "-keep:acl"};
  // Every case here starts with these three requests; the copy is the third, at index 2, which
  // CheckCopy inspects.
  const std::vector<std::string> read = {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b"};
  // kKept is an ACL put with a PUT after the copy, while kPublicRead rides on the copy as grant
  // headers; the two end differently when the copy is of another object.
  const std::string kept = acl_put_back::kKept;
  // Message for a 412 whose second look shows another ETag; each case appends the ACL read, so the
  // user still sees it.
  const std::string refused = "s/a: " + kPreconditionFailed +
                              "s/a holds another writer's object now, not the object read: its "
                              "ETag is no longer '" +
                              kReadMd5 +
                              "', and the service refused the copy for that. No copy was made, "
                              "and d/b was not given the ACL the object read had. That ACL: ";
  // Message for a copy whose reply names kOtherMd5 where kReadMd5 was read; each case appends what
  // became of the copy's grants.
  const std::string other = "d/b: file_err:1359 - The copy names the ETag '" + kOtherMd5 +
                            "', not the ETag '" + kReadMd5 +
                            "' of the object read: another writer's object had replaced s/a, and "
                            "d/b holds a copy of that object";
  const std::string not_given = " d/b was not given the ACL the object read had. That ACL: ";
  // put_back adds the bucket list and the ACL PUT; looked adds the second HEAD of the source;
  // taken_off adds, after that look, the PUT that takes the copy's grants off.
  std::vector<std::string> put_back = read;
  put_back.insert(put_back.end(), {"GET /", "PUT /d/b?acl"});
  std::vector<std::string> looked = read;
  looked.push_back("HEAD /s/a");
  std::vector<std::string> taken_off = looked;
  taken_off.push_back("PUT /d/b?acl");
  // HonouringReplaced plays a service that refuses the copy, CopiedAs one that copies and names
  // the given ETag. Only the grant-header case sends the taking-off PUT; with kKept nothing rode
  // on the copy. With SSE-KMS on the copy's reply, kOtherMd5 leads to the ACL being put back with
  // no second look at the source.
  const LoopbackCommandCase cases[] = {
      {"honoured, an ACL to put after",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kept), HonouringReplaced(), ReplacedHead()},
       1,
       looked,
       refused + kept + "\n"},
      {"honoured, the ACL as grant headers",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kPublicRead), HonouringReplaced(), ReplacedHead()},
       1,
       looked,
       refused + kPublicRead + "\n"},
      {"ignored, an ACL to put after",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kept), CopiedAs(kOtherMd5), ReplacedHead()},
       1,
       looked,
       other + ", with its owner's grants only." + not_given + kept + "\n"},
      {"ignored, the ACL as grant headers",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kPublicRead), CopiedAs(kOtherMd5), ReplacedHead(),
        Fixed("200 OK")},
       1,
       taken_off,
       other +
           "; the grants the copy carried were taken off it again, and it holds its owner's "
           "grants only." +
           not_given + kPublicRead + "\n"},
      {"the object read",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kept), CopiedAs(kReadMd5), acl_put_back::BucketList(),
        Fixed("200 OK")},
       0,
       put_back,
       "Done. Copied s/a to d/b\n"},
      {"SSE-KMS",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kept),
        CopiedAs(kOtherMd5, "x-amz-server-side-encryption: aws:kms\r\n"),
        acl_put_back::BucketList(), Fixed("200 OK")},
       0,
       put_back,
       "Done. Copied s/a to d/b\n"},
  };
  // The copy is at index 2 in every case here, after the HEAD and the ACL GET.
  for (const LoopbackCommandCase& c : cases) CheckCopy(c, 2);
}

TEST_F(CopySourceCondition, Setmeta) {
  const CommandArgs one = {"setmeta", "b/k", "-meta:x-amz-meta-a:2"};
  const CommandArgs selection = {"setmeta", "b/*", "-meta:x-amz-meta-a:2"};
  const std::string kept = acl_put_back::kKept;
  const std::vector<std::string> read = {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k"};
  const std::string listing = "GET /b/?prefix=&delimiter=%2F";
  // The kept ACL is already appended here, so each case only prefixes the key, and a selection
  // also a line break.
  const std::string refused =
      kPreconditionFailed +
      "b/k holds another writer's object now, not the object read: its ETag "
      "is no longer '" +
      kReadMd5 +
      "', and the service refused the copy onto itself for that. It was not copied, and it was "
      "not given the ACL the object read had. That ACL: " +
      kept + "\n";
  // Ignoring the condition on a copy onto itself rewrites the other writer's object, so the
  // message says that object is this account's now rather than naming a separate copy.
  const std::string other =
      "file_err:1359 - The copy onto itself names the ETag '" + kOtherMd5 + "', not the ETag '" +
      kReadMd5 +
      "' of the object read: another writer's object had replaced b/k, and the copy rewrote that "
      "object, which is this account's now";
  // With an ETag of parts read, a copy naming the same ETag or a plain MD5 ends in Done, while
  // another ETag of parts exits 1, except under SSE-KMS, where it also ends in Done.
  const LoopbackCommandCase cases[] = {
      {"one object, honoured",
       Command_setmeta,
       one,
       {ReadHead(), Fixed("200 OK", kept), HonouringReplaced(), ReplacedHead()},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k", "HEAD /b/k"},
       "b/k: " + refused},
      {"one object, ignored",
       Command_setmeta,
       one,
       {ReadHead(), Fixed("200 OK", kPublicRead), CopiedAs(kOtherMd5), Fixed("200 OK")},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k", "PUT /b/k?acl"},
       "b/k: " + other +
           "; the grants the copy carried were taken off it again, and it holds its owner's "
           "grants only. It was not given the ACL the object read had. That ACL: " +
           kPublicRead + "\n"},
      {"one object uploaded in parts, ignored, another ETag of parts",
       Command_setmeta,
       one,
       {HeadOf(kPartsETag), Fixed("200 OK", kPublicRead), CopiedAs(kOtherPartsETag),
        Fixed("200 OK")},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k", "PUT /b/k?acl"},
       "b/k: file_err:1359 - The copy onto itself names the ETag '" + kOtherPartsETag +
           "', not the ETag '" + kPartsETag +
           "' of the object read: another writer's object had replaced b/k, and the copy "
           "rewrote that object, which is this account's now; the grants the copy carried were "
           "taken off it again, and it holds its owner's grants only. It was not given the ACL "
           "the object read had. That ACL: " +
           kPublicRead + "\n"},
      // A copy shows the ETag of parts read, or one without a part count.
      {"one object uploaded in parts, the ETag of parts read",
       Command_setmeta,
       one,
       {HeadOf(kPartsETag), Fixed("200 OK", kPublicRead), CopiedAs(kPartsETag)},
       0,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k"},
       "Done."},
      {"one object uploaded in parts, a plain MD5",
       Command_setmeta,
       one,
       {HeadOf(kPartsETag), Fixed("200 OK", kPublicRead), CopiedAs(kOtherMd5)},
       0,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k"},
       "Done."},
      {"one SSE-KMS object uploaded in parts, another ETag of parts",
       Command_setmeta,
       one,
       {Fixed("200 OK", "",
              "ETag: \"" + kPartsETag + "\"\r\nx-amz-server-side-encryption: aws:kms\r\n"),
        Fixed("200 OK", kPublicRead),
        CopiedAs(kOtherPartsETag, "x-amz-server-side-encryption: aws:kms\r\n")},
       0,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k"},
       "Done."},
      {"a selection, honoured",
       Command_setmeta,
       selection,
       {Fixed("200 OK", ListPage({"k"})), ReadHead(), Fixed("200 OK", kept), HonouringReplaced(),
        ReplacedHead()},
       1,
       {listing, "HEAD /b/k", "GET /b/k?acl", "PUT /b/k", "HEAD /b/k"},
       "\nb/k: " + refused},
      {"a selection, ignored",
       Command_setmeta,
       selection,
       {Fixed("200 OK", ListPage({"k"})), ReadHead(), Fixed("200 OK", kept), CopiedAs(kOtherMd5)},
       1,
       {listing, "HEAD /b/k", "GET /b/k?acl", "PUT /b/k"},
       "\nb/k: " + other +
           ", with its owner's grants only. It was not given the ACL the object "
           "read had. That ACL: " +
           kept + "\n"},
  };
  for (const LoopbackCommandCase& c : cases) {
    // parts comes from the case label, so a label must keep the words "uploaded in parts" for its
    // case to expect kPartsETag in the condition.
    const bool parts = std::string(c.what).find("uploaded in parts") != std::string::npos;
    // Index 3 for the selection, whose copy follows the listing, and 2 otherwise; the args are
    // compared whole.
    CheckCopy(c, c.args == selection ? 3 : 2, parts ? kPartsETag : kReadMd5);
  }
}

// A copy to another key whose reply names another ETag than the source's
// was checked on the source first: one that still shows the ETag read was
// the object copied (RGW names the MD5 of nothing, d41d8cd9..., for every
// copy of a Swift large object), and the copy keeps what it carried. An
// SSE-KMS source's ETag tells nothing of its copy's, which a bucket
// encrypting otherwise gives the MD5 of the bytes. A 412 whose source still
// shows the ETag read names no other writer.
TEST_F(CopySourceCondition, AnotherETagIsCheckedOnTheSource) {
  const CommandArgs copy = {"copy", "s/a", "d/b", "-keep:acl"};
  const std::vector<std::string> read = {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b"};
  // An ETag that is neither kReadMd5 nor any ETag the source shows, so only the second HEAD can
  // tell whether the copy was of the object read.
  const std::string own_etag = "d41d8cd98f00b204e9800998ecf8427e";
  const std::string kept = acl_put_back::kKept;
  std::vector<std::string> put_back = read;
  put_back.insert(put_back.end(), {"GET /", "PUT /d/b?acl"});
  // Here looked is also a successful ending: with kPublicRead the grants rode on the copy, so
  // after a look that still shows kReadMd5 nothing more is sent.
  std::vector<std::string> looked = read;
  looked.push_back("HEAD /s/a");
  std::vector<std::string> taken_off = looked;
  taken_off.push_back("PUT /d/b?acl");
  // A second HEAD showing the ETag read means the copy was of that object and exits 0; one showing
  // another ETag exits 1 and takes the grants off. The refused case pairs a 412 with an unchanged
  // source.
  const LoopbackCommandCase cases[] = {
      {"the service's own ETag, the source unchanged",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kPublicRead), CopiedAs(own_etag), ReadHead()},
       0,
       looked,
       "Done. Copied s/a to d/b\n"},
      {"the service's own ETag, the source unchanged, an ACL to put after",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kept), CopiedAs(own_etag), ReadHead(),
        acl_put_back::BucketList(), Fixed("200 OK")},
       0,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b", "HEAD /s/a", "GET /", "PUT /d/b?acl"},
       "Done. Copied s/a to d/b\n"},
      {"the service's own ETag, the source replaced",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kPublicRead), CopiedAs(own_etag),
        Fixed("200 OK", "", "ETag: \"" + kOtherMd5 + "\"\r\n"), Fixed("200 OK")},
       1,
       taken_off,
       "d/b: file_err:1359 - The copy names the ETag '" + own_etag + "', not the ETag '" +
           kReadMd5 +
           "' of the object read: another writer's object had replaced s/a, and d/b holds a copy "
           "of that object; the grants the copy carried were taken off it again"},
      {"a source uploaded in parts, another ETag of parts, the source unchanged",
       Command_copy,
       copy,
       {HeadOf(kPartsETag), Fixed("200 OK", kPublicRead), CopiedAs(kOtherPartsETag),
        HeadOf(kPartsETag)},
       0,
       looked,
       "Done. Copied s/a to d/b\n"},
      {"a source uploaded in parts, another ETag of parts, the source replaced",
       Command_copy,
       copy,
       {HeadOf(kPartsETag), Fixed("200 OK", kPublicRead), CopiedAs(kOtherPartsETag),
        HeadOf(kOtherPartsETag), Fixed("200 OK")},
       1,
       taken_off,
       "d/b: file_err:1359 - The copy names the ETag '" + kOtherPartsETag + "', not the ETag '" +
           kPartsETag +
           "' of the object read: another writer's object had replaced s/a, and d/b holds a copy "
           "of that object; the grants the copy carried were taken off it again"},
      {"an SSE-KMS source, a copy the destination encrypts otherwise",
       Command_copy,
       copy,
       {Fixed("200 OK", "",
              "ETag: \"" + kReadMd5 + "\"\r\nx-amz-server-side-encryption: aws:kms\r\n"),
        Fixed("200 OK", kept), CopiedAs(kOtherMd5, "x-amz-server-side-encryption: AES256\r\n"),
        acl_put_back::BucketList(), Fixed("200 OK")},
       0,
       put_back,
       "Done. Copied s/a to d/b\n"},
      {"refused, the source unchanged",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kept), HonouringReplaced(), ReadHead()},
       1,
       looked,
       "s/a: " + kPreconditionFailed + "s/a still holds the object read (its ETag is still '" +
           kReadMd5 +
           "'), yet the service refused the copy for its condition on that ETag: the object "
           "meets it, so the refusal has another cause than a change of the object. No copy was "
           "made.\n"},
  };
  for (const LoopbackCommandCase& c : cases) {
    // As in Setmeta, the label decides which ETag the condition must name.
    const bool parts = std::string(c.what).find("uploaded in parts") != std::string::npos;
    CheckCopy(c, 2, parts ? kPartsETag : kReadMd5);
  }
}

// A 412 is judged by what the object shows after it. A copy keeps a plain
// MD5: another object showing the metadata sent, after a copy that failed
// on the service's side and its refused retry, is another writer's, and
// gets nothing. A look that fails (a refusal, Esc) says that the object
// could not be read, and what an earlier send, if it made the copy, left.
TEST_F(CopySourceCondition, ARefusalIsJudgedByWhatTheObjectShows) {
  const CommandArgs copy = {"copy", "s/a", "d/b", "-keep:acl"};
  const CommandArgs setmeta = {"setmeta", "b/k", "-meta:x-amz-meta-a:2"};
  const std::string kept = acl_put_back::kKept;
  // HonouringReplaced serves here as the refusal of a retry, not only of a first send.
  const loopback::Reply refused = HonouringReplaced();
  // Esc while the look waits for its reply.
  const loopback::Reply esc = [this](const loopback::Request&) {
    // The abort flag is set from inside the reply handler, so the command sees Esc while that HEAD
    // waits; kStall is returned in place of an answer to it.
    client.SetAbortFlag(true);
    return loopback::kStall;
  };
  // Shared middle of the messages for a look that failed; each case adds whether it was a copy or
  // a copy onto itself.
  const std::string unread = " could not be read after the service refused the ";
  // An object uploaded in parts whose copy onto itself failed on the
  // service's side (500) and whose retry was refused: a copy shows the ETag
  // of parts read or one without a part count, never another ETag of parts.
  const CommandArgs self_copy = {"copy", "b/k", "b/k", "-keep:acl", "-meta:x-amz-meta-a:2"};
  // Replies up to the refused retry: the HEAD showing kPartsETag, the ACL, a 500 for the first PUT
  // and a 412 for the second, which is why looked lists PUT /b/k twice.
  const std::vector<loopback::Reply> refused_retry = {HeadOf(kPartsETag), Fixed("200 OK", kept),
                                                      Fixed("500 Internal Server Error"), refused};
  // then appends a case's own replies after the refusal, so each case gives only what the object
  // shows when looked at.
  const auto then = [&refused_retry](std::vector<loopback::Reply> after) {
    std::vector<loopback::Reply> replies = refused_retry;
    replies.insert(replies.end(), after.begin(), after.end());
    return replies;
  };
  const std::vector<std::string> looked = {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k", "PUT /b/k",
                                           "HEAD /b/k"};
  // put_back: the look counts as showing the copy made, so the kept ACL is put back after a bucket
  // list.
  std::vector<std::string> put_back = looked;
  put_back.insert(put_back.end(), {"GET /", "PUT /b/k?acl"});
  // Both commands give this text when the look shows another ETag of parts, even one already
  // carrying a=2.
  const std::string other_writer =
      "b/k: " + kPreconditionFailed +
      "b/k holds another writer's object now, not the object read: its ETag is no longer '" +
      kPartsETag +
      "', and the service refused the copy onto itself for that. It was not copied, and it was "
      "not given the ACL the object read had. That ACL: " +
      kept + "\n";
  // A look that still shows kPartsETag means the object meets the condition, so the 412 is put
  // down to another cause than a change.
  const std::string unchanged = "b/k: " + kPreconditionFailed +
                                "b/k still holds the object read (its ETag is still '" +
                                kPartsETag +
                                "'), yet the service refused the copy onto itself for its "
                                "condition on that ETag: the object meets it, so the refusal has "
                                "another cause than a change of the object. It was not copied.\n";
  // Worked pair: with kPartsETag read, a look showing kOtherMd5 and a=2 ends in Done and the ACL
  // put back; with kReadMd5 read, the same look exits 1 as another writer's. In the last case
  // Cut(CopiedAs(kReadMd5), 0) loses the first copy's reply, so the message also says what that
  // send may have left.
  const LoopbackCommandCase cases[] = {
      {"setmeta of an object uploaded in parts, another ETag of parts showing the metadata sent",
       Command_setmeta, setmeta, then({HeadOf(kOtherPartsETag, "2")}), 1, looked, other_writer},
      {"setmeta of an object uploaded in parts, the ETag of parts read", Command_setmeta, setmeta,
       then({HeadOf(kPartsETag)}), 1, looked, unchanged},
      {"setmeta of an object uploaded in parts, a plain MD5 showing the metadata sent",
       Command_setmeta, setmeta,
       then({HeadOf(kOtherMd5, "2"), acl_put_back::BucketList(), Fixed("200 OK")}), 0, put_back,
       "Done."},
      {"copy -keep:acl onto itself of an object uploaded in parts, another ETag of parts showing "
       "the metadata sent",
       Command_copy, self_copy, then({HeadOf(kOtherPartsETag, "2")}), 1, looked, other_writer},
      {"copy -keep:acl onto itself of an object uploaded in parts, the ETag of parts read",
       Command_copy, self_copy, then({HeadOf(kPartsETag)}), 1, looked, unchanged},
      {"copy -keep:acl onto itself of an object uploaded in parts, a plain MD5 showing the "
       "metadata sent",
       Command_copy, self_copy,
       then({HeadOf(kOtherMd5, "2"), acl_put_back::BucketList(), Fixed("200 OK")}), 0, put_back,
       "Done. Copied b/k to b/k\n"},
      {"setmeta, the copy failing on the service's side, its retry refused, another object "
       "showing the metadata sent",
       Command_setmeta,
       setmeta,
       {ReadHead(), Fixed("200 OK", kept), Fixed("500 Internal Server Error"), refused,
        Fixed("200 OK", "", "ETag: \"" + kOtherMd5 + "\"\r\nx-amz-meta-a: 2\r\n")},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k", "PUT /b/k", "HEAD /b/k"},
       "b/k: " + kPreconditionFailed +
           "b/k holds another writer's object now, not the object read: its ETag is no longer '" +
           kReadMd5 +
           "', and the service refused the copy onto itself for that. It was not copied, and it "
           "was not given the ACL the object read had. That ACL: " +
           kept + "\n"},
      {"copy, the look refused",
       Command_copy,
       copy,
       {ReadHead(), Fixed("200 OK", kept), refused, Fixed("404 Not Found")},
       1,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b", "HEAD /s/a"},
       "s/a: " + kPreconditionFailed + "s/a" + unread + "copy for its condition on the ETag '" +
           kReadMd5 +
           "' (404 - 404 Not Found): whether it still holds the object read is not known, and "
           "nothing more was done. No copy was made. The ACL the object read had: " +
           kept + "\n"},
      {"setmeta, the copy's reply lost, Esc at its retry's refusal",
       Command_setmeta,
       setmeta,
       {ReadHead(), Fixed("200 OK", kept), loopback::Cut(CopiedAs(kReadMd5), 0), refused, esc},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k", "PUT /b/k", "HEAD /b/k"},
       "b/k: " + kPreconditionFailed + "b/k" + unread +
           "copy onto itself for its condition on the ETag '" + kReadMd5 +
           "' (com_err:42 - request aborted): whether it still holds the object read is not "
           "known, and nothing more was done. An earlier send of the copy onto itself, whose "
           "outcome was not told, may have made it. If the copy was made, b/k holds its owner's "
           "grants only: its ACL cannot be sent with the copy (the grantee 'r,s' cannot be written "
           "in a grant header), and it was not put back, as the copy failed. The ACL it had: " +
           kept + "\n"},
  };
  for (const LoopbackCommandCase& c : cases) {
    Check(c, 1);
    // The Esc case leaves the abort flag set on the client, so it is cleared after each case
    // before the next one runs.
    client.SetAbortFlag(false);
  }
}

#include <gtest/gtest.h>

#include "commands/copy.hpp"
#include "unit/commands/command_on_loopback.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/test_support/setting_headers.hpp"

// Which of the flags and -meta entries that give one header of the copy
// wins: the class of -storageclass, replaced by -rr, replaced by -ia (in
// that order, whatever the order typed); the flags' headers first, the -meta
// entries merged over them by name in any letter case, a later entry over
// an earlier one. One header of a name is sent, and a warning line after the
// settings names every value that was replaced. A typed ACL beside the
// source's that the copy keeps is not sent: the copy carries the source's,
// and a second warning line says so. Refused before anything
// is sent: what the service refuses (a canned ACL beside grant headers) or
// drops (metadata beside the source's that the copy keeps).

namespace {

using loopback::Fixed;
using test_support::SettingHeaderLines;

const char* const kThen = "; nothing copied.\n";
const char* const kWarning =
    "WARNING - A header given more than once is sent once, with the value given last: ";
const char* const kEnd = "----------\n";
const char* const kKeptAcl = "WARNING - The copy is made with the source's ACL (";

std::string Entry(const std::string& entry) {
  return "-meta entry \"" + entry + "\"";
}

std::string Metadata(const std::string& lines) {
  return "#########\nMETADATA:\n" + lines + "#########\n";
}

CommandArgs Copy(std::initializer_list<const char*> flags) {
  CommandArgs args = {"copy", "s/a", "d/b"};
  args.insert(args.end(), flags.begin(), flags.end());
  return args;
}

std::string Typed(const CommandArgs& args) {
  std::string what;
  for (const std::string& token : args) what += token + " ";
  return what;
}

// The flags of a copy, the settings block and warning lines it prints, and
// the setting headers its copy request carries.
struct SettingRow {
  CommandArgs args;
  std::string block;
  std::vector<std::string> headers;
};

struct CopySettingPrecedence : CommandOnLoopback {
  // Runs the row's copy (which must succeed, sending what sent names) and
  // checks what it printed before the targets and the headers of the copy
  // request, sent as request copy_index.
  void CheckRow(const SettingRow& row, const std::vector<loopback::Reply>& replies,
                const std::vector<std::string>& sent, std::size_t copy_index) {
    const std::string what = Typed(row.args);
    Check({what.c_str(), Command_copy, row.args, replies, 0, sent, "Done. Copied s/a to d/b\n"});
    EXPECT_EQ(out.substr(0, out.find("Source Bucket   : ")), row.block) << what;
    ASSERT_EQ(requests.size(), sent.size()) << what;
    EXPECT_EQ(SettingHeaderLines(requests[copy_index]), row.headers) << what;
  }
};

}  // namespace

TEST_F(CopySettingPrecedence, OneHeaderOfANameIsSentWithTheValueGivenLast) {
  const SettingRow rows[] = {
      {Copy({"-rr", "-ia"}),
       "Storage Class: STANDARD_IA\n" + std::string(kEnd),
       {"x-amz-storage-class: STANDARD_IA"}},
      {Copy({"-ia", "-rr"}),
       "Storage Class: STANDARD_IA\n" + std::string(kEnd),
       {"x-amz-storage-class: STANDARD_IA"}},
      {Copy({"-ia", "-storageclass:GLACIER"}),
       "Storage Class: STANDARD_IA\n" + std::string(kEnd),
       {"x-amz-storage-class: STANDARD_IA"}},
      {Copy({"-storageclass:GLACIER", "-rr"}),
       "Storage Class: REDUCED_REDUNDANCY\n" + std::string(kEnd),
       {"x-amz-storage-class: REDUCED_REDUNDANCY"}},
      {Copy({"-cacl:public-read", "-meta:X-Amz-Acl:private"}),
       "ACL Canned Permissions: public-read\n" + Metadata("X-Amz-Acl:private\n") + kEnd + kWarning +
           "-cacl:public-read, then " + Entry("X-Amz-Acl:private") +
           " (sent as x-amz-acl:private).\n",
       {"x-amz-acl: private"}},
      {Copy({"-e", "-meta:x-amz-server-side-encryption:aws:kms"}),
       "S3 Encryption: AES256\n" + Metadata("x-amz-server-side-encryption:aws:kms\n") + kEnd +
           kWarning + "-e, then " + Entry("x-amz-server-side-encryption:aws:kms") +
           " (sent as x-amz-server-side-encryption:aws:kms).\n",
       {"x-amz-server-side-encryption: aws:kms"}},
      // Keeping the source's metadata does not keep its storage class: the
      // entry still replaces the flag's class.
      {Copy({"-keep:meta", "-storageclass:GLACIER", "-rr", "-meta:x-amz-storage-class:STANDARD"}),
       "Copy Metadata\nStorage Class: REDUCED_REDUNDANCY\n" +
           Metadata("x-amz-storage-class:STANDARD\n") + kEnd + kWarning + "-rr, then " +
           Entry("x-amz-storage-class:STANDARD") + " (sent as x-amz-storage-class:STANDARD).\n",
       {"x-amz-storage-class: STANDARD"}},
      {Copy({"-meta:x-amz-meta-a:1|Content-Type:text/plain|X-Amz-Meta-A:2|content-type:text/html"}),
       Metadata(
           "x-amz-meta-a:1\nContent-Type:text/plain\nX-Amz-Meta-A:2\ncontent-type:text/html\n") +
           kEnd + kWarning + Entry("x-amz-meta-a:1") + ", then " + Entry("X-Amz-Meta-A:2") +
           " (sent as x-amz-meta-a:2); " + Entry("Content-Type:text/plain") + ", then " +
           Entry("content-type:text/html") + " (sent as Content-Type:text/html).\n",
       {"Content-Type: text/html", "x-amz-meta-a: 2"}},
      // Grants add up to one ACL; each header given once: no warning.
      {Copy({"-storageclass:STANDARD",
             "-meta:x-amz-grant-read:id=a|x-amz-grant-write-acp:id=b|x-amz-meta-a:1"}),
       "Storage Class: STANDARD\n" +
           Metadata("x-amz-grant-read:id=a\nx-amz-grant-write-acp:id=b\nx-amz-meta-a:1\n") + kEnd,
       {"x-amz-grant-read: id=a", "x-amz-grant-write-acp: id=b", "x-amz-meta-a: 1",
        "x-amz-storage-class: STANDARD"}},
  };
  for (const SettingRow& row : rows) CheckRow(row, {CopyResultReply()}, {"PUT /d/b"}, 0);
}

TEST_F(CopySettingPrecedence, WhatTheServiceRefusesOrDropsIsRefusedBeforeAnythingIsSent) {
  const std::string grants =
      ": the service refuses a canned ACL beside grant headers" + std::string(kThen);
  const std::string kept_metadata =
      ": a copy with -keep or -keep:meta keeps its source's metadata (a copy without them sets "
      "it)" +
      std::string(kThen);
  const struct {
    CommandArgs args;
    std::string refusal;
  } rows[] = {
      {Copy({"-cacl:private", "-meta:X-Amz-Grant-Read:id=abc"}),
       "-cacl:private and " + Entry("X-Amz-Grant-Read:id=abc") + grants},
      {Copy({"-meta:x-amz-grant-read:id=abc|x-amz-acl:private"}),
       Entry("x-amz-acl:private") + " and " + Entry("x-amz-grant-read:id=abc") + grants},
      {Copy({"-keep:acl", "-cacl:private", "-meta:x-amz-grant-read:id=abc"}),
       "-cacl:private and " + Entry("x-amz-grant-read:id=abc") + grants},
      {Copy({"-keep:meta", "-meta:x-amz-meta-a:1"}), Entry("x-amz-meta-a:1") + kept_metadata},
      {Copy({"-keep", "-meta:Content-Type:text/plain"}),
       Entry("Content-Type:text/plain") + kept_metadata},
  };
  for (const auto& row : rows) {
    const std::string what = Typed(row.args);
    Check({what.c_str(), Command_copy, row.args, {}, 1, {}, row.refusal});
    EXPECT_EQ(out, row.refusal) << what;
  }
}

// The source's ACL, read first, goes with the copy request as grant headers
// in place of every typed ACL setting: the copy never holds the typed ACL. A
// warning line after the settings (after the one for replaced headers) names
// every typed ACL setting.
TEST_F(CopySettingPrecedence, TheSourcesAclGoesWithTheCopyInPlaceOfATypedOne) {
  const std::string instead = ") in place of the ACL that ";
  const std::vector<std::string> grants = {"x-amz-grant-full-control: id=o",
                                           "x-amz-grant-read: id=r"};
  std::vector<std::string> grants_and_metadata = grants;
  grants_and_metadata.push_back("x-amz-meta-a: 1");
  const SettingRow rows[] = {
      {Copy({"-keep:acl", "-cacl:public-read"}),
       "Copy ACL\nACL Canned Permissions: public-read\n" + std::string(kEnd) + kKeptAcl +
           "-keep:acl" + instead + "-cacl:public-read would give it.\n",
       grants},
      {Copy({"-keep", "-meta:x-amz-acl:private"}),
       "Copy ACL and Metadata\n" + Metadata("x-amz-acl:private\n") + kEnd + kKeptAcl + "-keep" +
           instead + Entry("x-amz-acl:private") + " would give it.\n",
       grants},
      {Copy({"-keep:acl", "-cacl:public-read", "-meta:X-Amz-Acl:private|x-amz-meta-a:1"}),
       "Copy ACL\nACL Canned Permissions: public-read\n" +
           Metadata("X-Amz-Acl:private\nx-amz-meta-a:1\n") + kEnd + kWarning +
           "-cacl:public-read, then " + Entry("X-Amz-Acl:private") +
           " (sent as x-amz-acl:private).\n" + kKeptAcl + "-keep:acl" + instead +
           "-cacl:public-read and " + Entry("X-Amz-Acl:private") + " would give it.\n",
       grants_and_metadata},
      {Copy({"-keep:acl",
             "-meta:x-amz-grant-read:id=a|x-amz-meta-a:1|x-amz-grant-full-control:id=b"}),
       "Copy ACL\n" +
           Metadata("x-amz-grant-read:id=a\nx-amz-meta-a:1\nx-amz-grant-full-control:id=b\n") +
           kEnd + kKeptAcl + "-keep:acl" + instead + Entry("x-amz-grant-read:id=a") + " and " +
           Entry("x-amz-grant-full-control:id=b") + " would give it.\n",
       grants_and_metadata},
  };
  for (const SettingRow& row : rows) {
    CheckRow(row, {SourceHeadReply(), AclPolicyReply(), CopyResultReply()},
             {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b"}, 2);
  }
}

// A source's ACL that grant headers cannot carry is put on the copy after it
// is made; the copy request then carries no ACL at all, which leaves it its
// owner's until then. The copy is the copying account's: the ACL goes on
// under that owner, read from the copy, with every grant the source's had.
// When that put fails, the copy holds less than it should: the command
// fails, and the line names the copy (or says that none is under its key
// now); when its reply was lost, the ACL read
// back tells whether it is on, and when that read fails too, the line says
// that it is not known.
TEST_F(CopySettingPrecedence, AnAclGrantHeadersCannotCarryIsPutOnTheCopyAfter) {
  const std::vector<std::string> sent = {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b", "GET /",
                                         "PUT /d/b?acl"};
  const std::vector<std::string> read_back = {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b",
                                              "GET /",     "PUT /d/b?acl", "GET /d/b?acl"};
  const std::vector<loopback::Reply> copied = {SourceHeadReply(), UnsendableAclReply(),
                                               CopyResultReply(), acl_put_back::BucketList()};
  const auto then = [&copied](std::initializer_list<loopback::Reply> next) {
    std::vector<loopback::Reply> replies = copied;
    replies.insert(replies.end(), next);
    return replies;
  };
  const std::string refusal = "(the grantee 'r,s' cannot be written in a grant header), and ";
  const std::string cannot = ": the ACL of s/a cannot be sent with the copy " + refusal;
  const std::string not_on = "The copy d/b holds its owner's grants only" + cannot +
                             "putting it on the copy afterwards failed. s/a keeps its ACL.\n";
  const std::string lost = "d/b: com_err:52 - Empty reply from server - ";
  const struct {
    LoopbackCommandCase c;
    std::string put;  // the document put on the copy
  } rows[] = {
      {{"-keep:acl -cacl:public-read, an ACL put after", Command_copy,
        Copy({"-keep:acl", "-cacl:public-read"}), then({Fixed("200 OK")}), 0, sent,
        "Done. Copied s/a to d/b\n"},
       acl_put_back::kKeptUnderWriter},
      // Refused, the key may hold another writer's object by now.
      {{"-keep:acl -cacl:public-read, the ACL put refused", Command_copy,
        Copy({"-keep:acl", "-cacl:public-read"}), then({acl_put_back::PutBackRefused()}), 1, sent,
        "d/b: 403 - AccessDenied - m - The account of the loaded credentials may not do this: the "
        "owner of the bucket or object can allow it, or set / load other credentials using "
        "commands 'saveauth' or 'loadauth' - The copy d/b holds its owner's grants only, or "
        "another writer's object that has replaced it since" +
            cannot + "putting it on the copy afterwards was refused. s/a keeps its ACL.\n"},
       acl_put_back::kKeptUnderWriter},
      {{"-keep:acl, the ACL put failed", Command_copy, Copy({"-keep:acl"}),
        then({Fixed("400 Bad Request",
                    "<Error><Code>InvalidArgument</Code><Message>m</Message></Error>")}),
        1, sent, "d/b: 400 - InvalidArgument - m - " + not_on},
       acl_put_back::kKeptUnderWriter},
      // Not known, the requester is not named: the ACL goes on as it was read.
      {{"-keep:acl, the bucket list refused",
        Command_copy,
        Copy({"-keep:acl"}),
        {SourceHeadReply(), UnsendableAclReply(), CopyResultReply(), Fixed("403 Forbidden"),
         Fixed("200 OK")},
        0,
        sent,
        "Done. Copied s/a to d/b\n"},
       acl_put_back::kKept},
      // Refused as the ACL goes under the owner of the source for want of
      // the requester: neither the credentials nor another writer's object.
      {{"-keep:acl, the bucket list refused and the ACL put refused",
        Command_copy,
        Copy({"-keep:acl"}),
        {SourceHeadReply(), UnsendableAclReply(), CopyResultReply(), Fixed("403 Forbidden"),
         Fixed("403 Forbidden")},
        1,
        sent,
        "d/b: 403 - 403 Forbidden - The copy d/b holds its owner's grants only" + cannot +
            "the bucket list, which names the requester, could not be read, so it went on the "
            "copy under the owner of s/a and was refused. s/a keeps its ACL.\n"},
       acl_put_back::kKept},
      // Gone since it was made: no advice to look for a mistyped key.
      {{"-keep:acl, no object under the key of the copy", Command_copy, Copy({"-keep:acl"}),
        then({Fixed("404 Not Found", "<Error><Code>NoSuchKey</Code><Message>m</Message></Error>")}),
        1, sent,
        "d/b: 404 - NoSuchKey - m - No object is under d/b now: the copy was deleted since it was "
        "made, and the ACL of s/a, which cannot be sent with the copy (the grantee 'r,s' cannot "
        "be written in a grant header), was not put on it. s/a keeps its ACL.\n"},
       acl_put_back::kKeptUnderWriter},
      {{"-keep:acl, the ACL put's reply lost, the ACL read back on the copy", Command_copy,
        Copy({"-keep:acl"}),
        then({loopback::Cut(Fixed("200 OK"), 0), acl_put_back::KeptOnObject()}), 0, read_back,
        "Done. Copied s/a to d/b\n"},
       acl_put_back::kKeptUnderWriter},
      {{"-keep:acl, the ACL put's reply lost, the copy read back without it", Command_copy,
        Copy({"-keep:acl"}), then({loopback::Cut(Fixed("200 OK"), 0), acl_put_back::WriterOnly()}),
        1, read_back, lost + not_on},
       acl_put_back::kKeptUnderWriter},
      {{"-keep:acl, the ACL put's reply lost, nor read back", Command_copy, Copy({"-keep:acl"}),
        then({loopback::Cut(Fixed("200 OK"), 0), Fixed("500 Internal Server Error")}), 1, read_back,
        lost + "The copy d/b was made: the ACL of s/a cannot be sent with the copy " + refusal +
            "whether putting it on the copy afterwards was carried out is not known (no reply "
            "told how it ended, and the ACL could not be read back). s/a keeps its ACL.\n"},
       acl_put_back::kKeptUnderWriter},
  };
  for (const auto& row : rows) {
    const LoopbackCommandCase& c = row.c;
    Check(c);
    ASSERT_GE(requests.size(), 5u) << c.what;
    EXPECT_EQ(SettingHeaderLines(requests[2]), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(requests[4].body, row.put) << c.what;
    // Only a line that knows says what the copy holds.
    EXPECT_EQ(out.find("grants only") != std::string::npos,
              c.printed.find("grants only") != std::string::npos)
        << c.what << "\n"
        << out;
  }
  // The copy's reply never came: it may be made, without the ACL.
  Check({"-keep:acl, the copy's reply lost",
         Command_copy,
         Copy({"-keep:acl"}),
         {SourceHeadReply(), UnsendableAclReply(), loopback::Cut(CopyResultReply(), 0)},
         1,
         {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b"},
         "com_err:52 - Empty reply from server - If the copy was made, the copy d/b holds its "
         "owner's grants only: the ACL of s/a cannot be sent with the copy (the grantee 'r,s' "
         "cannot be written in a grant header), and it was not put on the copy, as the copy "
         "failed. s/a keeps its ACL.\n"});
}

// The source's metadata does not hold the ACL, the storage class or the
// encryption: these go on to a copy that keeps it; a copy that keeps the
// source's ACL takes metadata.
TEST_F(CopySettingPrecedence, KeptSettingsLeaveTheOthersAlone) {
  const std::string done = "Done. Copied s/a to d/b\n";
  const LoopbackCommandCase cases[] = {
      {"-keep:meta with an ACL, encryption and a class",
       Command_copy,
       Copy({"-keep:meta", "-cacl:private", "-e", "-rr"}),
       {CopyResultReply()},
       0,
       {"PUT /d/b"},
       done},
      {"-keep:acl with encryption, a class and metadata",
       Command_copy,
       Copy({"-keep:acl", "-e", "-ia", "-meta:x-amz-meta-a:1|Content-Type:text/plain"}),
       {SourceHeadReply(), AclPolicyReply(), CopyResultReply()},
       0,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b"},
       done},
  };
  for (const LoopbackCommandCase& c : cases) Check(c);
  EXPECT_EQ(SettingHeaderLines(requests[2]),
            (std::vector<std::string>{"Content-Type: text/plain", "x-amz-grant-full-control: id=o",
                                      "x-amz-grant-read: id=r", "x-amz-meta-a: 1",
                                      "x-amz-server-side-encryption: AES256",
                                      "x-amz-storage-class: STANDARD_IA"}));
}

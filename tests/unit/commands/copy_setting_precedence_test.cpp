#include <gtest/gtest.h>

#include "commands/copy.hpp"
#include "unit/commands/command_on_loopback.hpp"
#include "unit/test_support/setting_headers.hpp"

// Which of the flags and -meta entries that give one header of the copy
// wins: the class of -storageclass, replaced by -rr, replaced by -ia (in
// that order, whatever the order typed); the flags' headers first, the -meta
// entries merged over them by name in any letter case, a later entry over
// an earlier one. One header of a name is sent, and a warning line after the
// settings names every value that was replaced. Refused before anything is
// sent: what the service refuses (a canned ACL beside grant headers) or
// drops (metadata beside the source's that the copy keeps), and an ACL
// beside the source's that the copy puts on it.

namespace {

using loopback::Fixed;
using test_support::SettingHeaderLines;

const char* const kThen = "; nothing copied.\n";
const char* const kWarning =
    "WARNING - A header given more than once is sent once, with the value given last: ";
const char* const kEnd = "----------\n";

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

struct CopySettingPrecedence : CommandOnLoopback {};

}  // namespace

TEST_F(CopySettingPrecedence, OneHeaderOfANameIsSentWithTheValueGivenLast) {
  const struct {
    CommandArgs args;
    std::string block;  // the settings and the warning line
    std::vector<std::string> headers;
  } rows[] = {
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
  for (const auto& row : rows) {
    std::string what;
    for (const std::string& token : row.args) what += token + " ";
    Check({what.c_str(),
           Command_copy,
           row.args,
           {CopyResultReply()},
           0,
           {"PUT /d/b"},
           "Done. Copied s/a to d/b\n"});
    EXPECT_EQ(out.substr(0, out.find("Source Bucket   : ")), row.block) << what;
    ASSERT_EQ(requests.size(), 1u) << what;
    EXPECT_EQ(SettingHeaderLines(requests[0]), row.headers) << what;
  }
}

TEST_F(CopySettingPrecedence, WhatTheServiceRefusesOrDropsIsRefusedBeforeAnythingIsSent) {
  const std::string grants =
      ": the service refuses a canned ACL beside grant headers" + std::string(kThen);
  const std::string kept_metadata =
      ": a copy with -keep or -keep:meta keeps its source's metadata (a copy without them sets "
      "it)" +
      std::string(kThen);
  const std::string kept_acl =
      ": a copy with -keep or -keep:acl keeps its source's ACL (a copy without them sets it)" +
      std::string(kThen);
  const struct {
    CommandArgs args;
    std::string refusal;
  } rows[] = {
      {Copy({"-cacl:private", "-meta:X-Amz-Grant-Read:id=abc"}),
       "-cacl:private and " + Entry("X-Amz-Grant-Read:id=abc") + grants},
      {Copy({"-meta:x-amz-grant-read:id=abc|x-amz-acl:private"}),
       Entry("x-amz-acl:private") + " and " + Entry("x-amz-grant-read:id=abc") + grants},
      {Copy({"-keep:acl", "-cacl:private"}), "-cacl:private" + kept_acl},
      {Copy({"-keep", "-meta:x-amz-grant-read:id=abc"}),
       Entry("x-amz-grant-read:id=abc") + kept_acl},
      {Copy({"-keep:meta", "-meta:x-amz-meta-a:1"}), Entry("x-amz-meta-a:1") + kept_metadata},
      {Copy({"-keep", "-meta:Content-Type:text/plain"}),
       Entry("Content-Type:text/plain") + kept_metadata},
  };
  for (const auto& row : rows) {
    std::string what;
    for (const std::string& token : row.args) what += token + " ";
    Check({what.c_str(), Command_copy, row.args, {}, 1, {}, row.refusal});
    EXPECT_EQ(out, row.refusal) << what;
  }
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
       {AclPolicyReply(), CopyResultReply(), Fixed("200 OK")},
       0,
       {"GET /s/a?acl", "PUT /d/b", "PUT /d/b?acl"},
       done},
  };
  for (const LoopbackCommandCase& c : cases) Check(c);
  EXPECT_EQ(SettingHeaderLines(requests[1]),
            (std::vector<std::string>{"Content-Type: text/plain", "x-amz-meta-a: 1",
                                      "x-amz-server-side-encryption: AES256",
                                      "x-amz-storage-class: STANDARD_IA"}));
}

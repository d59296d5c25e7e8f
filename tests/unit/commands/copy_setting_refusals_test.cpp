#include <gtest/gtest.h>

#include "commands/copy.hpp"
#include "unit/commands/command_on_loopback.hpp"

// A copy request carries one header for each setting of the new object: a
// setting given two ways (a flag and a -meta header, two flags, one header
// twice) would have one replace the other while the copy echoes the first.
// Such a copy is refused before anything is sent, as is one whose source's
// metadata or ACL would undo what -meta or -cacl sets; ways that do not clash
// go on.

namespace {

using loopback::Fixed;

const char* const kThen = "; nothing copied.\n";

std::string Twice(const std::string& second, const std::string& first, const std::string& what) {
  return second + ": " + first + " sets " + what + " too; give it one way only" + kThen;
}

std::string Entry(const std::string& entry) {
  return "-meta entry \"" + entry + "\"";
}

CommandArgs Copy(std::initializer_list<const char*> flags) {
  CommandArgs args = {"copy", "s/a", "d/b"};
  args.insert(args.end(), flags.begin(), flags.end());
  return args;
}

struct CopySettingRefusals : CommandOnLoopback {};

}  // namespace

TEST_F(CopySettingRefusals, ASettingTypedTwoWaysIsRefusedBeforeAnythingIsSent) {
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
      {Copy({"-cacl:public-read", "-meta:x-amz-acl:private"}),
       Twice(Entry("x-amz-acl:private"), "-cacl:public-read", "the ACL")},
      {Copy({"-cacl:private", "-meta:X-Amz-Grant-Read:id=abc"}),
       Twice(Entry("X-Amz-Grant-Read:id=abc"), "-cacl:private", "the ACL")},
      {Copy({"-meta:x-amz-grant-read:id=abc|x-amz-acl:private"}),
       Twice(Entry("x-amz-acl:private"), Entry("x-amz-grant-read:id=abc"), "the ACL")},
      {Copy({"-rr", "-ia"}), Twice("-ia", "-rr", "the storage class")},
      {Copy({"-ia", "-storageclass:GLACIER"}),
       Twice("-ia", "-storageclass:GLACIER", "the storage class")},
      {Copy({"-ia", "-meta:x-amz-storage-class:GLACIER"}),
       Twice(Entry("x-amz-storage-class:GLACIER"), "-ia", "the storage class")},
      // Keeping the source's metadata does not keep its storage class: the
      // flag and the header still clash.
      {Copy({"-keep:meta", "-rr", "-meta:X-Amz-Storage-Class:GLACIER"}),
       Twice(Entry("X-Amz-Storage-Class:GLACIER"), "-rr", "the storage class")},
      {Copy({"-e", "-meta:x-amz-server-side-encryption:aws:kms"}),
       Twice(Entry("x-amz-server-side-encryption:aws:kms"), "-e", "the server-side encryption")},
      {Copy({"-meta:x-amz-meta-a:1|X-Amz-Meta-A:2"}),
       Entry("X-Amz-Meta-A:2") + ": " + Entry("x-amz-meta-a:1") +
           " sets X-Amz-Meta-A too; give it once" + kThen},
      {Copy({"-meta:Content-Type:text/plain|content-type:text/html"}),
       Entry("content-type:text/html") + ": " + Entry("Content-Type:text/plain") +
           " sets content-type too; give it once" + kThen},
      {Copy({"-keep:acl", "-cacl:private"}), "-cacl:private" + kept_acl},
      {Copy({"-keep", "-meta:x-amz-grant-read:id=abc"}),
       Entry("x-amz-grant-read:id=abc") + kept_acl},
      {Copy({"-keep:meta", "-meta:x-amz-meta-a:1"}), Entry("x-amz-meta-a:1") + kept_metadata},
  };
  for (const auto& row : rows) {
    std::string what;
    for (const std::string& token : row.args) what += token + " ";
    Check({what.c_str(), Command_copy, row.args, {}, 1, {}, row.refusal});
    EXPECT_EQ(out, row.refusal) << what;
  }
}

// The source's metadata does not hold the ACL, the storage class or the
// encryption, and grants add up to one ACL: these go on to the copy.
TEST_F(CopySettingRefusals, WaysThatDoNotClashGoOn) {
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
      {"grants, a class and encryption in -meta alone",
       Command_copy,
       Copy({"-meta:x-amz-grant-read:id=a|x-amz-grant-write-acp:id=b|x-amz-storage-class:"
             "GLACIER|x-amz-server-side-encryption:AES256"}),
       {CopyResultReply()},
       0,
       {"PUT /d/b"},
       done},
      {"one way for each setting",
       Command_copy,
       Copy({"-cacl:private", "-storageclass:STANDARD",
             "-meta:x-amz-meta-a:1|x-amz-meta-b:1|Cache-Control:no-cache"}),
       {CopyResultReply()},
       0,
       {"PUT /d/b"},
       done},
  };
  for (const LoopbackCommandCase& c : cases) Check(c);
}

/*
 * Checks that put refuses flag combinations where one typed setting would replace another, and
 * that it does so before any request is sent; combinations that do not clash are allowed to run.
 * Each row starts from a fresh home and loopback server and puts one local file. A row passes when
 * the exit code is right, the expected text is in the output and the server has received nothing.
 * The helpers in the anonymous namespace build the exact refusal text each row expects.
 */
#include <gtest/gtest.h>

#include "unit/upload/put_run_support.hpp"

// A put whose flags would have one value replace another that was typed (a
// -meta header over a flag, a flag over a flag, the replaced object's user
// metadata over -meta) is refused before anything is sent; ways that do not
// clash go on.

namespace {

const char* const kThen = "; nothing uploaded.\n";

// The later-typed setting leads the message, and the earlier one follows. For example,
// Twice("-ia", "-rr", "the storage class") gives "-ia: -rr sets the storage class too; give it one
// way only; nothing uploaded." followed by a newline.
std::string Twice(const std::string& second, const std::string& first, const std::string& what) {
  return second + ": " + first + " sets " + what + " too; give it one way only" + kThen;
}

std::string Entry(const std::string& entry) {
  return "-meta entry \"" + entry + "\"";
}

// In the -keep row, the expected refusal names only the X-Amz-Meta-A entry, not the Content-Type
// entry typed with it.
std::string KeptMetadata(const std::string& entry) {
  return Entry(entry) +
         ": a put with -keep or -keep:meta puts the replaced object's user metadata back (a "
         "put without them sets it)" +
         kThen;
}

}  // namespace

TEST(PutSettingRefusals, ASettingTypedTwoWaysIsRefusedBeforeAnythingIsSent) {
  const struct {
    const char* flags;
    std::string refusal;
  } rows[] = {
      {"-keep:meta -meta:x-amz-meta-a:new", KeptMetadata("x-amz-meta-a:new")},
      {"-keep \"-meta:Content-Type:text/plain|X-Amz-Meta-A:new\"",
       KeptMetadata("X-Amz-Meta-A:new")},
      {"-cacl:public-read -meta:x-amz-acl:private",
       Twice(Entry("x-amz-acl:private"), "-cacl:public-read", "the ACL")},
      {"-cacl:private -meta:x-amz-grant-read:id=abc",
       Twice(Entry("x-amz-grant-read:id=abc"), "-cacl:private", "the ACL")},
      {"\"-meta:x-amz-grant-read:id=abc|x-amz-acl:private\"",
       Twice(Entry("x-amz-acl:private"), Entry("x-amz-grant-read:id=abc"), "the ACL")},
      {"-mime:text/plain -meta:content-type:text/html",
       Twice(Entry("content-type:text/html"), "-mime:text/plain", "the Content-Type")},
      {"-e -meta:x-amz-server-side-encryption:aws:kms",
       Twice(Entry("x-amz-server-side-encryption:aws:kms"), "-e", "the server-side encryption")},
      {"-ec -meta:X-Amz-Server-Side-Encryption:AES256",
       Twice(Entry("X-Amz-Server-Side-Encryption:AES256"), "-ec", "the server-side encryption")},
      {"-rr -ia", Twice("-ia", "-rr", "the storage class")},
      {"-storageclass:GLACIER -rr", Twice("-rr", "-storageclass:GLACIER", "the storage class")},
      {"-ia -meta:x-amz-storage-class:GLACIER",
       Twice(Entry("x-amz-storage-class:GLACIER"), "-ia", "the storage class")},
      {"\"-meta:x-amz-meta-a:1|X-Amz-Meta-A:2\"",
       Entry("X-Amz-Meta-A:2") + ": " + Entry("x-amz-meta-a:1") +
           " sets X-Amz-Meta-A too; give it once" + kThen},
  };
  put_run::LocalFiles local({{"f.txt", std::string("new")}});
  for (const auto& row : rows) {
    // A new home and server for each row keep one row's settings and received requests from
    // leaking into the next.
    test_support::TempHome home;
    loopback::Server server({});
    const std::string put = "put " + local.Path("f.txt") + " b/k/ " + row.flags;
    const test_support::ProgramRun run = put_run::Put(home, server, put);
    EXPECT_EQ(run.exit_code, 1) << row.flags << "\n" << run.output;
    // The search text starts with a newline, so the refusal must begin a line of its own.
    EXPECT_NE(run.output.find("\n" + row.refusal), std::string::npos) << row.flags << "\n"
                                                                      << run.output;
    // If this text is missing, the refusal came before file selection started.
    EXPECT_EQ(run.output.find("Selecting Files ..."), std::string::npos) << row.flags;
    // An empty list proves the refusal happened before anything was sent to the server.
    EXPECT_TRUE(put_run::Sent(server).empty()) << row.flags;
  }
}

// What no later step replaces goes on: the content headers and the program's
// own stamps under -keep:meta, grants that add up, -e with -ec.
TEST(PutSettingRefusals, WaysThatDoNotClashGoOn) {
  const char* const rows[] = {
      "-keep:meta \"-meta:Content-Type:text/plain|x-amz-meta-corvants-note:1\"",
      "\"-meta:x-amz-grant-read:id=a|x-amz-grant-write-acp:id=b\"",
      "-e -ec",
      "-mime:text/plain -storageclass:STANDARD -cacl:private -meta:x-amz-meta-a:1",
  };
  put_run::LocalFiles local({{"f.txt", std::string("new")}});
  for (const char* flags : rows) {
    test_support::TempHome home;
    loopback::Server server({});
    // These rows must get through selection with exit code 0 and still send nothing, so success
    // shows only that no refusal was raised.
    const std::string put =
        "put " + local.Path("f.txt") + " b/k/ -sim -nobucketlisting " + std::string(flags);
    const test_support::ProgramRun run = put_run::Put(home, server, put);
    EXPECT_EQ(run.exit_code, 0) << flags << "\n" << run.output;
    EXPECT_NE(run.output.find("Selected Files to Upload: 1"), std::string::npos) << flags << "\n"
                                                                                 << run.output;
    EXPECT_TRUE(put_run::Sent(server).empty()) << flags;
  }
}

#include <gtest/gtest.h>

#include "unit/commands/command_on_loopback.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/test_support/setting_headers.hpp"
#include "unit/upload/put_run_support.hpp"

// Which of the flags and -meta entries that give one header of the new
// object wins: the class of -storageclass, replaced by -rr, replaced by -ia
// (in that order, whatever the order typed); the flags' headers first, the
// -meta entries merged over them by name in any letter case, a later entry
// over an earlier one. One header of a name is sent, and a warning line after
// the settings names every value that was replaced. A canned ACL beside grant
// headers, which the service refuses, is refused before anything is sent.

namespace {

using test_support::SettingHeaderLines;

const char* const kWarning =
    "WARNING - A header given more than once is sent once, with the value given last: ";

std::string Entry(const std::string& entry) {
  return "-meta entry \"" + entry + "\"";
}

std::string Metadata(const std::string& lines) {
  return "#########\nMETADATA:\n" + lines + "#########\n";
}

const char* const kNoListing = "No Bucket Listing: Yes\n";

// The settings block a row prints: what comes before "S3 Bucket: ".
std::string SettingsBlock(const std::string& output) {
  const std::size_t command = output.find("/>put ");
  const std::size_t start = output.find('\n', command) + 1;
  return output.substr(start, output.find("S3 Bucket: ", start) - start);
}

}  // namespace

TEST(PutSettingPrecedence, OneHeaderOfANameIsSentWithTheValueGivenLast) {
  const struct {
    const char* flags;
    std::string block;  // the settings and the warning line
    std::vector<std::string> headers;
  } rows[] = {
      {"-rr -ia",
       "Storage Class: STANDARD_IA\n" + std::string(kNoListing),
       {"Content-Type: text/plain", "x-amz-storage-class: STANDARD_IA"}},
      {"-ia -rr",
       "Storage Class: STANDARD_IA\n" + std::string(kNoListing),
       {"Content-Type: text/plain", "x-amz-storage-class: STANDARD_IA"}},
      {"-storageclass:GLACIER -rr",
       "Storage Class: REDUCED_REDUNDANCY\n" + std::string(kNoListing),
       {"Content-Type: text/plain", "x-amz-storage-class: REDUCED_REDUNDANCY"}},
      {"-rr -storageclass:GLACIER -ia",
       "Storage Class: STANDARD_IA\n" + std::string(kNoListing),
       {"Content-Type: text/plain", "x-amz-storage-class: STANDARD_IA"}},
      {"-cacl:public-read -meta:x-amz-acl:private",
       "ACL Canned Permissions: public-read\n" + std::string(kNoListing) +
           Metadata("x-amz-acl:private\n") + kWarning + "-cacl:public-read, then " +
           Entry("x-amz-acl:private") + " (sent as x-amz-acl:private).\n",
       {"Content-Type: text/plain", "x-amz-acl: private"}},
      {"-mime:text/html -meta:content-type:text/csv",
       "Mime Type: text/html\n" + std::string(kNoListing) + Metadata("content-type:text/csv\n") +
           kWarning + "-mime:text/html, then " + Entry("content-type:text/csv") +
           " (sent as Content-Type:text/csv).\n",
       {"Content-Type: text/csv"}},
      // The type of the file's extension was not typed: replacing it is no news.
      {"-meta:CONTENT-TYPE:text/csv",
       std::string(kNoListing) + Metadata("CONTENT-TYPE:text/csv\n"),
       {"Content-Type: text/csv"}},
      {"-e -meta:x-amz-server-side-encryption:aws:kms",
       "S3 Encryption: AES256\n" + std::string(kNoListing) +
           Metadata("x-amz-server-side-encryption:aws:kms\n") + kWarning + "-e, then " +
           Entry("x-amz-server-side-encryption:aws:kms") +
           " (sent as x-amz-server-side-encryption:aws:kms).\n",
       {"Content-Type: text/plain", "x-amz-server-side-encryption: aws:kms"}},
      {"-ec -storageclass:GLACIER -ia -meta:X-Amz-Storage-Class:STANDARD",
       "S3 Encryption: AES256\nStorage Class: STANDARD_IA\n" + std::string(kNoListing) +
           Metadata("X-Amz-Storage-Class:STANDARD\n") + kWarning + "-ia, then " +
           Entry("X-Amz-Storage-Class:STANDARD") + " (sent as x-amz-storage-class:STANDARD).\n",
       {"Content-Type: text/plain", "x-amz-server-side-encryption: AES256",
        "x-amz-storage-class: STANDARD"}},
      {"\"-meta:x-amz-meta-a:1|X-Amz-Meta-A: 2 \"",
       std::string(kNoListing) + Metadata("x-amz-meta-a:1\nX-Amz-Meta-A: 2\n") + kWarning +
           Entry("x-amz-meta-a:1") + ", then " + Entry("X-Amz-Meta-A: 2") +
           " (sent as x-amz-meta-a:2).\n",
       {"Content-Type: text/plain", "x-amz-meta-a: 2"}},
      // Every replaced value in one line, each header with all its ways.
      {"-cacl:private "
       "\"-meta:x-amz-meta-a:1|x-amz-acl:public-read|X-AMZ-META-A:2|x-amz-meta-b:1|x-amz-meta-a:"
       "3\"",
       "ACL Canned Permissions: private\n" + std::string(kNoListing) +
           Metadata("x-amz-meta-a:1\nx-amz-acl:public-read\nX-AMZ-META-A:2\nx-amz-meta-b:1\n"
                    "x-amz-meta-a:3\n") +
           kWarning + "-cacl:private, then " + Entry("x-amz-acl:public-read") +
           " (sent as x-amz-acl:public-read); " + Entry("x-amz-meta-a:1") + ", then " +
           Entry("X-AMZ-META-A:2") + ", then " + Entry("x-amz-meta-a:3") +
           " (sent as x-amz-meta-a:3).\n",
       {"Content-Type: text/plain", "x-amz-acl: public-read", "x-amz-meta-a: 3",
        "x-amz-meta-b: 1"}},
      // Ways that give different headers, or the same value twice: no warning.
      {"-e -ec \"-meta:x-amz-grant-read:id=a|x-amz-grant-write-acp:id=b\"",
       "S3 Encryption: AES256\n" + std::string(kNoListing) +
           Metadata("x-amz-grant-read:id=a\nx-amz-grant-write-acp:id=b\n"),
       {"Content-Type: text/plain", "x-amz-grant-read: id=a", "x-amz-grant-write-acp: id=b",
        "x-amz-server-side-encryption: AES256"}},
  };
  put_run::LocalFiles local({{"f.txt", std::string("new")}});
  for (const auto& row : rows) {
    test_support::TempHome home;
    loopback::Server server({put_run::EchoETag()});
    const std::string put = "put " + local.Path("f.txt") + " b/k/ -nobucketlisting " + row.flags;
    const test_support::ProgramRun run = put_run::Put(home, server, put);
    EXPECT_EQ(run.exit_code, 0) << row.flags << "\n" << run.output;
    EXPECT_EQ(SettingsBlock(run.output), row.block) << row.flags;
    const std::vector<loopback::Request> requests = server.Requests();
    ASSERT_EQ(put_run::Sent(requests), std::vector<std::string>{"PUT /b/k%2ff%2etxt"}) << row.flags;
    EXPECT_EQ(SettingHeaderLines(requests[0]), row.headers) << row.flags;
  }
}

// The service answers a canned ACL beside grant headers with an error: such
// a put is refused before anything is sent.
TEST(PutSettingPrecedence, ACannedAclBesideGrantHeadersIsRefusedBeforeAnythingIsSent) {
  const std::string refusal =
      ": the service refuses a canned ACL beside grant headers; nothing uploaded.\n";
  const struct {
    const char* flags;
    std::string refusal;
  } rows[] = {
      {"-cacl:private -meta:x-amz-grant-read:id=abc",
       "-cacl:private and " + Entry("x-amz-grant-read:id=abc") + refusal},
      {"\"-meta:X-Amz-Grant-Read:id=abc|x-amz-acl:private\"",
       Entry("x-amz-acl:private") + " and " + Entry("X-Amz-Grant-Read:id=abc") + refusal},
      {"-keep:acl -cacl:public-read -meta:x-amz-grant-full-control:id=abc",
       "-cacl:public-read and " + Entry("x-amz-grant-full-control:id=abc") + refusal},
  };
  put_run::LocalFiles local({{"f.txt", std::string("new")}});
  for (const auto& row : rows) {
    test_support::TempHome home;
    loopback::Server server({});
    const std::string put = "put " + local.Path("f.txt") + " b/k/ " + row.flags;
    const test_support::ProgramRun run = put_run::Put(home, server, put);
    EXPECT_EQ(run.exit_code, 1) << row.flags << "\n" << run.output;
    EXPECT_NE(run.output.find("\n" + row.refusal), std::string::npos) << row.flags << "\n"
                                                                      << run.output;
    EXPECT_EQ(run.output.find("Selecting Files ..."), std::string::npos) << row.flags;
    EXPECT_TRUE(put_run::Sent(server).empty()) << row.flags;
  }
}

namespace {

loopback::Reply NotFound() {
  return loopback::Fixed("404 Not Found",
                         "<?xml version=\"1.0\"?><Error><Code>NoSuchKey</Code><Message>The "
                         "specified key does not exist.</Message></Error>",
                         "Content-Type: application/xml\r\n");
}

loopback::Reply ObjectHead(const std::string& metadata) {
  return loopback::Fixed("200 OK", "",
                         "ETag: \"e\"\r\nContent-Type: text/plain\r\n" + metadata +
                             "Last-Modified: Tue, 02 Jan 2026 03:04:05 GMT\r\n");
}

}  // namespace

// What is kept goes with the upload itself: over an object that existed,
// -keep:meta sends the typed entries with the object's own metadata merged
// over them, -keep:acl its ACL as grant headers in place of the typed one.
// Nothing is put back after. A new key gets what was typed.
TEST(PutSettingPrecedence, KeptSettingsGoWithTheUploadOverAnObjectThatExistedOnly) {
  const std::string meta = "-keep:meta \"-meta:x-amz-meta-shared:typed|x-amz-meta-uploader:ci\"";
  const std::vector<std::string> typed = {"Content-Type: text/plain", "x-amz-meta-shared: typed",
                                          "x-amz-meta-uploader: ci"};
  const struct {
    const char* what;
    std::string flags;
    std::vector<loopback::Reply> replies;
    std::vector<std::string> sent;
    std::vector<std::string> upload_headers;
  } rows[] = {
      {"-keep:meta over an object that existed",
       meta,
       {ObjectHead("x-amz-meta-shared: old\r\nx-amz-meta-other: kept\r\n"), put_run::EchoETag()},
       {"HEAD /b/k%2ff%2etxt", "PUT /b/k%2ff%2etxt"},
       {"Content-Type: text/plain", "x-amz-meta-other: kept", "x-amz-meta-shared: old",
        "x-amz-meta-uploader: ci"}},
      {"-keep:meta over a new key",
       meta,
       {NotFound(), put_run::EchoETag()},
       {"HEAD /b/k%2ff%2etxt", "PUT /b/k%2ff%2etxt"},
       typed},
      {"-keep:acl over an object that existed",
       "-keep:acl -cacl:public-read",
       {AclPolicyReply(), put_run::EchoETag()},
       {"GET /b/k%2ff%2etxt?acl", "PUT /b/k%2ff%2etxt"},
       {"Content-Type: text/plain", "x-amz-grant-full-control: id=o", "x-amz-grant-read: id=r"}},
      {"-keep:acl over an object that existed, typed grants",
       "-keep:acl -meta:x-amz-grant-read:uri=http://acs.amazonaws.com/groups/global/AllUsers",
       {AclPolicyReply(), put_run::EchoETag()},
       {"GET /b/k%2ff%2etxt?acl", "PUT /b/k%2ff%2etxt"},
       {"Content-Type: text/plain", "x-amz-grant-full-control: id=o", "x-amz-grant-read: id=r"}},
      {"-keep:acl over a new key",
       "-keep:acl -cacl:public-read",
       {NotFound(), put_run::EchoETag()},
       {"GET /b/k%2ff%2etxt?acl", "PUT /b/k%2ff%2etxt"},
       {"Content-Type: text/plain", "x-amz-acl: public-read"}},
      {"-keep over an object that existed",
       "-keep -cacl:public-read " + meta.substr(std::string("-keep:meta ").size()),
       {ObjectHead("x-amz-meta-shared: old\r\n"), AclPolicyReply(), put_run::EchoETag()},
       {"HEAD /b/k%2ff%2etxt", "GET /b/k%2ff%2etxt?acl", "PUT /b/k%2ff%2etxt"},
       {"Content-Type: text/plain", "x-amz-grant-full-control: id=o", "x-amz-grant-read: id=r",
        "x-amz-meta-shared: old", "x-amz-meta-uploader: ci"}},
  };
  put_run::LocalFiles local({{"f.txt", std::string("new")}});
  for (const auto& row : rows) {
    test_support::TempHome home;
    loopback::Server server(row.replies);
    const std::string put = "put " + local.Path("f.txt") + " b/k/ -nobucketlisting " + row.flags;
    const test_support::ProgramRun run = put_run::Put(home, server, put);
    EXPECT_EQ(run.exit_code, 0) << row.what << "\n" << run.output;
    EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << row.what << "\n" << run.output;
    EXPECT_EQ(run.output.find("Re-applying"), std::string::npos) << row.what << "\n" << run.output;
    const std::vector<loopback::Request> requests = server.Requests();
    ASSERT_EQ(put_run::Sent(requests), row.sent) << row.what << "\n" << run.output;
    EXPECT_EQ(SettingHeaderLines(requests.back()), row.upload_headers) << row.what;
  }
}

// A kept ACL that grant headers cannot carry is put back after the upload,
// which goes out with no ACL at all: the object is its owner's until then,
// never the typed ACL's. The object is the requester's: the ACL goes back
// under the owner the bucket list names, with every grant it had (as it was
// read when it names that owner already, or when the requester is not
// known), never under an owner read from the object. When the put-back
// fails, the file is in error: the line names the object, what it holds,
// and the ACL it had; refused, the key may hold another writer's object by
// now, unless the ACL went under its former owner for want of the
// requester, which the line names instead; when no object is under the key,
// the line says so; when its reply was lost, the ACL read back tells whether
// it is on, and when that read fails too, the line says that it is not known.
TEST(PutSettingPrecedence, AKeptAclGrantHeadersCannotCarryIsPutBackAfterTheUpload) {
  using acl_put_back::kKept;
  using acl_put_back::kKeptUnderWriter;
  put_run::LocalFiles local({{"f.txt", std::string("new")}});
  const std::vector<std::string> sent = {"GET /b/k%2ff%2etxt?acl", "PUT /b/k%2ff%2etxt", "GET /",
                                         "PUT /b/k%2ff%2etxt?acl"};
  std::vector<std::string> read_back = sent;
  read_back.push_back("GET /b/k%2ff%2etxt?acl");
  const std::string error = "Error re-applying existing ACL to b/k/f.txt\nb/k/f.txt: ";
  const std::string denied =
      "403 - AccessDenied - m - The account of the loaded credentials may not do this: the owner "
      "of the bucket or object can allow it, or set / load other credentials using commands "
      "'saveauth' or 'loadauth' - ";
  const std::string lost = "com_err:52 - Empty reply from server - ";
  const std::string refusal =
      " cannot be sent with the upload (the grantee 'r,s' cannot be written in a grant header), "
      "and ";
  const std::string not_on =
      "b/k/f.txt holds the uploaded file with its owner's grants only, "
      "not the ACL it had: that ACL" +
      refusal + "putting it back failed. The ACL it had: " + kKept + "\n";
  const loopback::Reply list = acl_put_back::BucketList();
  const loopback::Reply lost_reply = loopback::Cut(loopback::Fixed("200 OK"), 0);
  const struct {
    const char* what;
    std::string kept;
    std::vector<loopback::Reply> after;  // the replies after the upload's
    std::vector<std::string> sent;
    std::string put;    // the document put back
    std::string error;  // "" for a success
  } rows[] = {
      {"another account's object",
       kKept,
       {list, loopback::Fixed("200 OK")},
       sent,
       kKeptUnderWriter,
       ""},
      {"the writer's own object",
       acl_put_back::kKeptOwn,
       {list, loopback::Fixed("200 OK")},
       sent,
       acl_put_back::kKeptOwn,
       ""},
      {"the bucket list refused",
       kKept,
       {acl_put_back::BucketListRefused(), loopback::Fixed("200 OK")},
       sent,
       kKept,
       ""},
      {"refused",
       kKept,
       {list, acl_put_back::PutBackRefused()},
       sent,
       kKeptUnderWriter,
       error + denied +
           "b/k/f.txt holds the uploaded file with its owner's grants only, or another writer's "
           "object that has replaced it since, not the ACL it had: that ACL" +
           refusal + "putting it back was refused. The ACL it had: " + kKept + "\n"},
      {"failed",
       kKept,
       {list, loopback::Fixed("400 Bad Request",
                              "<Error><Code>InvalidArgument</Code><Message>m</Message></Error>")},
       sent,
       kKeptUnderWriter,
       error + "400 - InvalidArgument - m - " + not_on},
      // Gone since the upload: no advice to look for a mistyped key.
      {"no object under the key",
       kKept,
       {list, NotFound()},
       sent,
       kKeptUnderWriter,
       error +
           "404 - NoSuchKey - The specified key does not exist. - No object is under b/k/f.txt "
           "now: the uploaded file was deleted since it was made, and the ACL it had, which "
           "cannot be sent with the upload (the grantee 'r,s' cannot be written in a grant "
           "header), was not put back. The ACL it had: " +
           kKept + "\n"},
      // Under its former owner, as the requester is not known, the ACL is
      // refused on the object that is the requester's now: no advice on
      // credentials, nor another writer's object, explains it.
      {"the bucket list refused, the put-back refused",
       kKept,
       {acl_put_back::BucketListRefused(), acl_put_back::PutBackRefused()},
       sent,
       kKept,
       error +
           "403 - AccessDenied - m - b/k/f.txt holds the uploaded file with its owner's grants "
           "only, not the ACL it had: that ACL" +
           refusal +
           "the bucket list, which names the requester, could not be read, so it went back "
           "under its former owner and was refused. The ACL it had: " +
           kKept + "\n"},
      {"reply lost, read back on",
       kKept,
       {list, lost_reply, acl_put_back::KeptOnObject()},
       read_back,
       kKeptUnderWriter,
       ""},
      {"reply lost, read back without it",
       kKept,
       {list, lost_reply, acl_put_back::WriterOnly()},
       read_back,
       kKeptUnderWriter,
       error + lost + not_on},
      {"reply lost, not read back",
       kKept,
       {list, lost_reply, loopback::Fixed("500 Internal Server Error")},
       read_back,
       kKeptUnderWriter,
       error + lost + "b/k/f.txt holds the uploaded file; the ACL it had" + refusal +
           "whether putting it back was carried out is not known (no reply told how it ended, "
           "and the ACL could not be read back). The ACL it had: " +
           kKept + "\n"},
  };
  for (const auto& row : rows) {
    test_support::TempHome home;
    std::vector<loopback::Reply> replies = {loopback::Fixed("200 OK", row.kept),
                                            put_run::EchoETag()};
    replies.insert(replies.end(), row.after.begin(), row.after.end());
    loopback::Server server(replies, loopback::Fixed("500 Script Ended"));
    const std::string put =
        "put " + local.Path("f.txt") + " b/k/ -nobucketlisting -keep:acl -cacl:public-read";
    const test_support::ProgramRun run = put_run::Put(home, server, put);
    const bool failed = !row.error.empty();
    EXPECT_EQ(run.exit_code, failed ? 1 : 0) << row.what << "\n" << run.output;
    const std::vector<loopback::Request> requests = server.Requests();
    ASSERT_EQ(put_run::Sent(requests), row.sent) << row.what << "\n" << run.output;
    EXPECT_EQ(SettingHeaderLines(requests[1]),
              std::vector<std::string>{"Content-Type: text/plain"});
    EXPECT_EQ(requests[3].body, row.put) << row.what;
    EXPECT_NE(run.output.find("Re-applying original ACL ...\n"), std::string::npos) << run.output;
    // Only a line that knows says what the object holds.
    EXPECT_EQ(run.output.find("grants only") != std::string::npos,
              row.error.find("grants only") != std::string::npos)
        << row.what << "\n"
        << run.output;
    if (failed) {
      EXPECT_NE(run.output.find(row.error), std::string::npos) << row.what << "\n" << run.output;
    } else {
      EXPECT_EQ(run.output.find("Error re-applying"), std::string::npos) << row.what << "\n"
                                                                         << run.output;
    }
    EXPECT_EQ(run.output.find("Errors (1):\n" + local.Path("f.txt")) != std::string::npos, failed)
        << row.what << "\n"
        << run.output;
  }
}

// The upload whose ACL is to be put back fails: when the service may have
// stored it all the same (its reply never came, or one of success that
// could not be used), the error says that the
// object may hold its owner's grants only, with the ACL it had; when the
// service refused it, the object is the old one and nothing more is said.
TEST(PutSettingPrecedence, AnUploadThatMayHaveBeenStoredNamesTheAclNotPutBack) {
  put_run::LocalFiles local({{"f.txt", std::string("new")}});
  const std::string note =
      "If the upload was stored, b/k/f.txt holds the uploaded file with its owner's grants only, "
      "not the ACL it had: that ACL cannot be sent with the upload (the grantee 'r,s' cannot be "
      "written in a grant header), and it was not put back, as the upload failed. The ACL it "
      "had: <AccessControlPolicy>";
  const struct {
    const char* what;
    loopback::Reply upload;
    bool named;
  } rows[] = {
      {"no reply", loopback::Cut(put_run::EchoETag(), 0), true},
      // A success reply found wanting may have stored it.
      {"a success reply without an ETag", loopback::Fixed("200 OK"), true},
      {"refused", loopback::Fixed("403 Forbidden"), false},
  };
  for (const auto& row : rows) {
    test_support::TempHome home;
    loopback::Server server({UnsendableAclReply(), row.upload});
    const std::string put = "put " + local.Path("f.txt") + " b/k/ -nobucketlisting -keep:acl";
    const test_support::ProgramRun run = put_run::Put(home, server, put);
    EXPECT_EQ(run.exit_code, 1) << row.what << "\n" << run.output;
    EXPECT_EQ(put_run::Sent(server),
              (std::vector<std::string>{"GET /b/k%2ff%2etxt?acl", "PUT /b/k%2ff%2etxt"}))
        << row.what;
    // Printed under the file's line, and again in the list of errors.
    const std::size_t first = run.output.find(note);
    EXPECT_EQ(first != std::string::npos, row.named) << row.what << "\n" << run.output;
    if (row.named) {
      EXPECT_NE(run.output.find(note, run.output.find("Errors (1):")), std::string::npos)
          << run.output;
    }
  }
}

#include <gtest/gtest.h>

#include "commands/common/multi_object_status.hpp"
#include "commands/copy.hpp"
#include "commands/del.hpp"
#include "commands/restore.hpp"
#include "commands/rmupl.hpp"
#include "commands/setmeta.hpp"
#include "conditions/listing_condition_adapter.hpp"
#include "shell/confirmation.hpp"
#include "shell/key_watcher.hpp"
#include "unit/commands/command_on_loopback.hpp"
#include "unit/s3client/loopback_client.hpp"
#include "upload/delete_callback.hpp"

namespace {

using loopback::Fixed;

struct ObjectCommands : LoopbackClient {
  std::string out;

  void SetUp() override {
    LoopbackClient::SetUp();
    ResetShellState();
  }
  int Run(int (*command)(CommandArgs, AWS&, int*), const CommandArgs& args) {
    testing::internal::CaptureStdout();
    const int status = command(args, client, nullptr);
    out = testing::internal::GetCapturedStdout();
    return status;
  }
};

// The answer of a confirmation asked through a watcher that has the key.
void AnswerConfirmation(int key) {
  std::atomic<bool> abort{false};
  testing::internal::CaptureStdout();
  CKeyWatcher watcher(&abort);
  watcher.StoreKey(key);
  ConfirmWithWatcher(watcher, "Confirm deletion of ", 1);
  testing::internal::GetCapturedStdout();
}

}  // namespace

// An empty value would widen the command to more than was named: refused
// before any request.
TEST_F(ObjectCommands, EmptyValuesAreRefusedBeforeAnyRequest) {
  const struct {
    int (*command)(CommandArgs, AWS&, int*);
    CommandArgs args;
    const char* message;
  } cases[] = {
      {Command_del, {"del", "b/k", "-version:"}, "-version needs a value; nothing deleted.\n"},
      {Command_del, {"del", "b/k", "-version"}, "-version needs a value; nothing deleted.\n"},
      {Command_restore,
       {"restore", "b/k", "-days:1", "-version:"},
       "-version needs a value; nothing restored.\n"},
      {Command_rmupl, {"rmupl", "b", "-id:"}, "-id needs a value; no upload aborted.\n"},
      {Command_rmupl, {"rmupl", "b", "-file:"}, "-file needs a value; no upload aborted.\n"},
  };
  for (const auto& c : cases) {
    loopback::Server server({});
    Use(server);
    EXPECT_EQ(Run(c.command, c.args), 1);
    EXPECT_EQ(out, c.message);
    EXPECT_TRUE(server.Requests().empty());
  }
}

// A single delete of an empty key would delete the bucket itself.
TEST_F(ObjectCommands, DelOfABucketAloneSendsNothing) {
  loopback::Server server({});
  Use(server);
  EXPECT_EQ(Run(Command_del, {"del", "b/"}), 1);
  EXPECT_NE(out.find(":: del  (delete objects)"), std::string::npos);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ObjectCommands, DelOfAListingThatFailsIsAFailure) {
  loopback::Server server(
      {Fixed("404 Not Found", "<Error><Code>NoSuchBucket</Code><Message>m</Message></Error>")});
  Use(server);
  EXPECT_EQ(Run(Command_del, {"del", "b/*", "-noconfirm"}), 1);
  EXPECT_NE(out.find("b/*: 404 - NoSuchBucket - m - No bucket has this name: ls at the top (the "
                     "prompt /) lists the buckets\n"),
            std::string::npos)
      << out;
}

// A filter given with one named object goes through a listing: an object it
// does not select is left alone.
TEST_F(ObjectCommands, FilterWithANamedObjectStillSelects) {
  InstallConditionEngine();
  loopback::Server server({Fixed("200 OK", ListPage({"k"}, {}, false, "", {5}))});
  Use(server);
  EXPECT_EQ(Run(Command_del, {"del", "b/k", "-cond:s3_size > 7", "-noconfirm"}), 0);
  EXPECT_NE(out.find("No objects found.\n"), std::string::npos) << out;
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "GET");
}

TEST_F(ObjectCommands, CopyWhoseAclStepFailsWarnsAndFails) {
  const std::string copied =
      "<CopyObjectResult><LastModified>2026-01-02T03:04:05.000Z</LastModified>"
      "<ETag>&quot;new&quot;</ETag></CopyObjectResult>";
  // The bucket list refused, the source's ACL goes on as it was read: the
  // put-back refused as well, which the line explains by the bucket list.
  loopback::Server server({SourceHeadReply(), Fixed("200 OK", "<AccessControlPolicy/>"),
                           Fixed("200 OK", copied), Fixed("403 Forbidden"),
                           Fixed("403 Forbidden")});
  Use(server);
  EXPECT_EQ(Run(Command_copy, {"copy", "s/a", "d/b", "-keep:acl"}), 1);
  EXPECT_NE(out.find("d/b: 403 - 403 Forbidden - The copy d/b holds its owner's grants only: the "
                     "ACL of s/a cannot be sent with the copy (it is not an AccessControlPolicy "
                     "document with an AccessControlList), and the bucket list, which names the "
                     "requester, could not be read, so it went on the copy under the owner of s/a "
                     "and was refused. s/a keeps its ACL.\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(server.Requests().size(), 5u);
  EXPECT_EQ(server.Requests()[3].target, "/");
  EXPECT_EQ(server.Requests()[4].body, "<AccessControlPolicy/>");
  EXPECT_EQ(out.find("Done. Copied"), std::string::npos);
}

TEST_F(ObjectCommands, RestoreSummaryTellsANewRestoreFromAMovedExpiry) {
  const struct {
    const char* status;
    const char* summary;
  } cases[] = {
      {"202 Accepted", "Done. Restore request accepted. Restore started for 1 object.\n"},
      {"200 OK", "Done. Restore expiry days set to 3 for 1 object.\n"},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed(c.status)});
    Use(server);
    EXPECT_EQ(Run(Command_restore, {"restore", "b/k", "-days:3"}), 0);
    EXPECT_EQ(out, std::string("Press 'Esc' to stop ...\n") + c.summary);
  }
}

// A flag setmeta does not know, or a second form of a group, is part of the
// target.
TEST_F(ObjectCommands, SetmetaJoinsUnknownTokensIntoTheKey) {
  loopback::Server server({Fixed("404 Not Found")});
  Use(server);
  EXPECT_EQ(Run(Command_setmeta, {"setmeta", "b/my", "file", "-e", "-e:-"}), 1);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/b/my%20file%20%2de%3a%2d");
}

// Nothing needs changing: no copy goes out, the line says so and the summary
// follows it, with the -meta value as typed or the word "metadata".
TEST_F(ObjectCommands, SetmetaOfAnObjectAlreadyMatchingEndsWithTheSummary) {
  const struct {
    CommandArgs args;
    std::string summary;
  } cases[] = {
      {{"setmeta", "b/k", "-e"}, "Done. Set metadata to \"b/k\" (1 object)\n"},
      {{"setmeta", "b/k", "-e:+"}, "Done. Set metadata to \"b/k\" (1 object)\n"},
      {{"setmeta", "b/k", "-meta:x-amz-meta-a:1", "-e"},
       "Done. Set \"x-amz-meta-a:1\" to \"b/k\" (1 object)\n"},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", "",
                                   "ETag: \"e\"\r\nx-amz-meta-a: 1\r\n"
                                   "x-amz-server-side-encryption: AES256\r\n"
                                   "Last-Modified: Tue, 02 Jan 2026 03:04:05 GMT\r\n")});
    Use(server);
    EXPECT_EQ(Run(Command_setmeta, c.args), 0) << out;
    ASSERT_EQ(server.Requests().size(), 1u) << out;
    EXPECT_EQ(server.Requests()[0].method, "HEAD");
    EXPECT_NE(out.find("Existing object metadata already matching.\n" + c.summary),
              std::string::npos)
        << out;
  }
}

// The status after the report: a cancel the user chose is a success; a
// cancel for want of a terminal, a failed listing and object errors are not.
TEST(MultiObjectStatus, StatusAndWhatIsPrinted) {
  AWS_RESULT_DATA canceled;
  canceled.SetInternalError(kInternalErrorCanceled, "Delete operation canceled.");
  AWS_RESULT_DATA refused;
  refused.status_code = 403;
  refused.s3_error_code = "AccessDenied";
  const std::string refused_text =
      "403 - AccessDenied -  - The account of the loaded credentials may not do this: the owner of "
      "the bucket or object can allow it, or set / load other credentials using commands "
      "'saveauth' or 'loadauth'";
  const AWS_RESULT_DATA fine;
  struct Case {
    MultiObjectRun run;
    AWS_RESULT_DATA result;
    int answer_key;  // 0: no confirmation asked
    int status;
    std::string out;
  };
  const Case cases[] = {
      {{false, 0, 0, 0, "Done. Deleted "},
       canceled,
       'n',
       0,
       "b/k: file_err:18 - Delete operation canceled.\n"},
      {{false, 0, 0, 0, "Done. Deleted "},
       canceled,
       -1,
       1,
       "b/k: file_err:18 - Delete operation canceled.\n"},
      {{false, 0, 0, 0, "Done. Deleted "}, refused, 0, 1, "b/k: " + refused_text + "\n"},
      {{false, 0, 0, 0, "Done. Deleted "}, fine, 0, 0, "No objects found.\n"},
      // The last object's own failure was shown by the callback already.
      {{false, 3, 2, 1, "Done. Deleted "}, refused, 0, 1, "Done. Deleted 2 objects. 1 error.\n"},
      {{true, 1, 1, 0, "Done. Deleted "}, refused, 0, 1, "b/k: " + refused_text + "\n"},
      {{true, 1, 1, 0, "Would delete "}, fine, 0, 0, "Would delete 1 object.\n"},
  };
  for (const Case& c : cases) {
    ResetConfirmOutcome();
    if (c.answer_key > 0) AnswerConfirmation(c.answer_key);
    if (c.answer_key < 0) {
      testing::internal::CaptureStdout();
      ConfirmDeleteCallback(1);
      testing::internal::GetCapturedStdout();
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(FinishMultiObjectRun(c.run, c.result, "b/k"), c.status) << c.out;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
  }
}

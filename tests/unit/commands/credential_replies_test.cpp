#include <gtest/gtest.h>

#include "commands/del.hpp"
#include "commands/getmeta.hpp"
#include "commands/ls.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"

// A request refused for its credentials says what to do about them: the
// wrong key ID, the wrong secret, or none loaded at all (the request still
// goes out, for a public bucket may answer it).

namespace {

using loopback::Fixed;

using Case = LoopbackCommandCase;

struct CredentialReplies : CommandOnLoopback {};

const std::string kKeyIdHint =
    "Set / load the correct Access Key ID using commands 'saveauth' or 'loadauth'";
const std::string kSecretHint =
    "Set / load the correct Secret Access Key using commands 'saveauth' or 'loadauth'";
const std::string kNoneLoadedHint =
    "No S3 credentials are loaded: save them using command 'saveauth' or load saved ones using "
    "command 'loadauth'";

// An error document as RGW sends it: no Message.
std::string ErrorWithoutMessage(const std::string& code) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>" + code +
         "</Code><RequestId>tx1</RequestId><HostId>h</HostId></Error>";
}

}  // namespace

TEST_F(CredentialReplies, BucketListRefused) {
  const CommandArgs ls = {"ls"};
  const Case with_credentials[] = {
      {"wrong key ID",
       Command_ls,
       ls,
       {Fixed("403 Forbidden",
              "<Error><Code>InvalidAccessKeyId</Code><Message>The AWS Access Key Id you "
              "provided does not exist in our records.</Message></Error>")},
       1,
       {"GET /"},
       "/: 403 - InvalidAccessKeyId - The AWS Access Key Id you provided does not exist in our "
       "records. - " +
           kKeyIdHint + "\n"},
      {"wrong secret",
       Command_ls,
       ls,
       {Fixed("403 Forbidden", ErrorWithoutMessage("SignatureDoesNotMatch"))},
       1,
       {"GET /"},
       "/: 403 - SignatureDoesNotMatch -  - " + kSecretHint + "\n"},
      {"an account without the permission",
       Command_ls,
       ls,
       {Fixed("403 Forbidden", ErrorWithoutMessage("AccessDenied"))},
       1,
       {"GET /"},
       "/: 403 - AccessDenied -  - The account of the loaded credentials may not do this: the "
       "owner of the bucket or object can allow it, or set / load other credentials using "
       "commands 'saveauth' or 'loadauth'\n"},
  };
  for (const Case& c : with_credentials) {
    Check(c);
    EXPECT_EQ(out.find("No S3 credentials"), std::string::npos) << c.what << "\n" << out;
  }
}

TEST_F(CredentialReplies, NoneLoaded) {
  client.SetAuth("", "", "");
  const Case cases[] = {
      {"bucket list",
       Command_ls,
       {"ls"},
       {Fixed("400 Bad Request", ErrorWithoutMessage("InvalidArgument"))},
       1,
       {"GET /"},
       "/: 400 - InvalidArgument -  - " + kNoneLoadedHint + "\n"},
      {"a listing refused with a message",
       Command_ls,
       {"ls", "b/"},
       {Fixed("403 Forbidden",
              "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>")},
       1,
       {"GET /b/?prefix=&delimiter=%2F"},
       "b/: 403 - AccessDenied - Access Denied - " + kNoneLoadedHint + "\n"},
  };
  for (const Case& c : cases) Check(c);
}

// The commands that start with a HEAD get a reply without a body, which
// names no fault: a 403 may mean a wrong key ID or secret as well as an
// object the account may not read, and says both; a 404 may mean a missing
// key or a missing bucket, and says how to list both; a 400 is no sign of
// wrong credentials and names no command. With none loaded it says so as a
// reply with a body does. The status line follows its code as it came.
TEST_F(CredentialReplies, HeadRepliesWithoutABody) {
  const std::string refused =
      "403 - 403 Forbidden - Access denied or the credentials are wrong: set / load the correct "
      "Access Key ID and Secret Access Key using commands 'saveauth' or 'loadauth'\n";
  const std::string missing =
      "404 - 404 Not Found - No object has this key (keys are case-sensitive), or its bucket "
      "does not exist: ls of its folder lists the keys, ls at the top (the prompt /) the "
      "buckets";
  const struct {
    const char* what;
    LoopbackCommand command;
    CommandArgs args;
  } commands[] = {
      {"getmeta", Command_getmeta, {"getmeta", "b/k"}},
      {"setmeta", Command_setmeta, {"setmeta", "b/k", "-meta:x-amz-meta-a:1"}},
      {"del of one object", Command_del, {"del", "b/k", "-noconfirm"}},
  };
  const struct {
    bool credentials;
    const char* status;
    std::string line;
  } replies[] = {
      {true, "403 Forbidden", refused},
      {true, "404 Not Found", missing + "\n"},
      {true, "400 Bad Request", "400 - 400 Bad Request\n"},
      {false, "400 Bad Request", "400 - 400 Bad Request - " + kNoneLoadedHint + "\n"},
      {false, "404 Not Found", missing + " - " + kNoneLoadedHint + "\n"},
  };
  for (const auto& command : commands) {
    for (const auto& reply : replies) {
      client.SetAuth(reply.credentials ? "AKID" : "", reply.credentials ? "SECRET" : "", "");
      Check({command.what,
             command.command,
             command.args,
             {Fixed(reply.status)},
             1,
             {"HEAD /b/k"},
             "b/k: " + reply.line});
      if (std::string(reply.status) == "400 Bad Request" && reply.credentials) {
        EXPECT_EQ(out.find("credentials"), std::string::npos) << out;
      }
    }
  }
}

// A public bucket answers a request without credentials: nothing is said of
// them; nor when no reply came at all.
TEST_F(CredentialReplies, NoneLoadedButAnswered) {
  client.SetAuth("", "", "");
  Check({"public listing",
         Command_ls,
         {"ls", "b/"},
         {Fixed("200 OK", ListPage({"a"}))},
         0,
         {"GET /b/?prefix=&delimiter=%2F"},
         "a"});
  EXPECT_EQ(out.find("credentials"), std::string::npos) << out;
  client.SetEndPoint("127.0.0.1:1");  // nothing listens
  testing::internal::CaptureStdout();
  EXPECT_EQ(Command_ls({"ls"}, client, nullptr), 1);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("credentials"), std::string::npos) << out;
  EXPECT_NE(out.find("\n/: com_err:7 - "), std::string::npos) << out;
}

/*
 * Builds the canned replies that command tests share and runs one LoopbackCommandCase against a
 * scripted loopback server. SetUp prepares the client, resets the shell state and installs the
 * condition engine before each test. Check starts a server that plays the case's replies in order
 * and captures the command's standard output while it runs. It then compares the exit status, the
 * method and target of each request in order, and the printed text against the case.
 */
#include "unit/commands/command_on_loopback.hpp"

#include "conditions/listing_condition_adapter.hpp"
#include "shell/shell_state.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"

// Headers only, with an empty body: an ETag, a content type, one user metadata entry and a
// Last-Modified date.
loopback::Reply ObjectHeadReply() {
  return loopback::Fixed("200 OK", "",
                         "ETag: \"e\"\r\nContent-Type: text/plain\r\nx-amz-meta-a: 1\r\n"
                         "Last-Modified: Tue, 02 Jan 2026 03:04:05 GMT\r\n");
}

// The second grant, to the user "r", lets a command that rewrites an ACL show whether it keeps
// grants other than the owner's.
loopback::Reply AclPolicyReply() {
  return loopback::Fixed(
      "200 OK",
      "<AccessControlPolicy><Owner><ID>o</ID></Owner><AccessControlList><Grant><Grantee><ID>o</"
      "ID></Grantee><Permission>FULL_CONTROL</Permission></Grant><Grant><Grantee><ID>r</ID></"
      "Grantee><Permission>READ</Permission></Grant></AccessControlList></AccessControlPolicy>");
}

// The body is acl_put_back::kKept, the document the client tests use.
loopback::Reply UnsendableAclReply() {
  return loopback::Fixed("200 OK", acl_put_back::kKept);
}

loopback::Reply OwnerOnlyAclReply() {
  return loopback::Fixed(
      "200 OK",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AccessControlPolicy "
      "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Owner><ID>o</ID><DisplayName>O</"
      "DisplayName></Owner><AccessControlList><Grant><Grantee "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:type=\"CanonicalUser\"><ID>o</ID><DisplayName>O</DisplayName></Grantee><Permission>"
      "FULL_CONTROL</Permission></Grant></AccessControlList></AccessControlPolicy>");
}

// The Permission element is a sibling of the Grant, not inside it, so a reader of each Grant's own
// Permission finds none there.
loopback::Reply StubAclReply() {
  return loopback::Fixed(
      "200 OK",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AccessControlPolicy "
      "xmlns=\"http://doc.s3.amazonaws.com/2006-03-01/\"><Owner><ID>123456789000</"
      "ID><DisplayName>S3rver</DisplayName></Owner><AccessControlList><Grant><Grantee "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:type=\"CanonicalUser\"><ID>abc</ID><DisplayName>You</DisplayName></Grantee></"
      "Grant><Permission>FULL_CONTROL</Permission></AccessControlList></AccessControlPolicy>");
}

// The ETag is written with &quot; entities; once unescaped it is "n", the value SourceHeadReply's
// header carries.
loopback::Reply CopyResultReply() {
  return loopback::Fixed("200 OK",
                         "<CopyObjectResult><LastModified>2026-01-02T03:04:05.000Z"
                         "</LastModified><ETag>&quot;n&quot;</ETag></CopyObjectResult>");
}

loopback::Reply SourceHeadReply() {
  return loopback::Fixed("200 OK", "", "ETag: \"n\"\r\n");
}

// The base SetUp runs first, so the client exists before shell state and conditions are set up for
// the test.
void CommandOnLoopback::SetUp() {
  LoopbackClient::SetUp();
  ResetShellState();
  InstallConditionEngine();
}

void CommandOnLoopback::Check(const LoopbackCommandCase& c, uint32_t retries) {
  // Any request past the script gets the fallback 500 reply and still shows up in the sent list,
  // where it fails the comparison.
  loopback::Server server(c.replies, loopback::Fixed("500 Script Ended"));
  Use(server);
  // Each case is a session of its own: what the client learned of the
  // account (the requester a put-back names) is asked for again.
  std::string key, secret, name;
  client.GetAuth(key, secret, name);
  client.SetAuth(key, secret, name);
  client.SetRetry(retries, 0, nullptr);
  client.SetQMaxThreads(1);
  testing::internal::CaptureStdout();
  const int status = c.command(c.args, client, nullptr);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, c.status) << c.what << "\n" << out;
  requests = server.Requests();
  std::vector<std::string> sent;
  // Each request is reduced to "METHOD target", for example "GET /b/?acl", so headers and bodies
  // are not compared.
  for (const loopback::Request& request : requests) {
    sent.push_back(request.method + " " + request.target);
  }
  EXPECT_EQ(sent, c.sent) << c.what;
  // The expected text is matched as a substring; an empty printed string matches any output, since
  // find("") returns 0.
  EXPECT_NE(out.find(c.printed), std::string::npos) << c.what << "\n" << out;
  if (c.status != 0) {
    EXPECT_EQ(out.find("Done"), std::string::npos) << c.what << "\n" << out;
    EXPECT_EQ(out.find("No objects found."), std::string::npos) << c.what << "\n" << out;
  }
}

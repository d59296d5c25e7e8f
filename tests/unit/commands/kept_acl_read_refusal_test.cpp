/*
 * Runs put as a whole program against a scripted loopback server, and runs setmeta and copy on the
 * loopback command fixture. The replies refuse either the read of the kept ACL or another request.
 * Each case fixes the exit status, the exact requests sent in order and a line the output must
 * hold. So a refusal must both stop the command at that request and end its line with the matching
 * tail.
 */
#include <gtest/gtest.h>

#include "commands/copy.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"
#include "unit/upload/put_run_support.hpp"

// A command that keeps an object's ACL reads it first (GET ?acl). When that
// read is refused the command stops there, and its error line says so after
// the service's words, and what was therefore not done. A refusal of the
// command's other requests says nothing of the kind.

namespace {

using loopback::Fixed;

// A 403 whose XML body names the code AccessDenied and its message, so the printed line carries
// both before the advice shown in kDenied.
loopback::Reply Denied() {
  return Fixed("403 Forbidden",
               "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>");
}

// The text printed for a Denied reply. Rows whose ACL read was refused append a tail naming the
// flag or command that keeps the ACL. Refusals of the copy itself end right after this text.
const std::string kDenied =
    "403 - AccessDenied - Access Denied - The account of the loaded credentials may not do "
    "this: the owner of the bucket or object can allow it, or set / load other credentials "
    "using commands 'saveauth' or 'loadauth'";

using KeptAclReadRefusal = CommandOnLoopback;

}  // namespace

TEST(KeptAclReadRefusalOfPut, TheFileIsNotUploadedAndTheLineSaysWhy) {
  // The key a.txt in folder d/ of bucket b, as the request path spells it, with the slash and the
  // dot percent-encoded.
  const std::string key = "/b/d%2fa%2etxt";
  const std::string tail = ", was refused: the file was not uploaded.\n";
  // The -keep row reads the metadata (HEAD) before the ACL. The -mul row shows that an upload in
  // parts also stops at the refused ACL read, before any upload request is sent.
  const struct {
    const char* what;
    std::string flags;
    std::vector<loopback::Reply> replies;
    std::vector<std::string> sent;
    std::string line;
  } rows[] = {
      {"-keep:acl",
       "-keep:acl",
       {Denied()},
       {"GET " + key + "?acl"},
       "b/d/a.txt: " + kDenied + " - Reading the ACL of b/d/a.txt, which -keep:acl keeps" + tail},
      {"-keep",
       "-keep",
       {put_run::Head(3, "e"), Denied()},
       {"HEAD " + key, "GET " + key + "?acl"},
       "b/d/a.txt: " + kDenied + " - Reading the ACL of b/d/a.txt, which -keep keeps" + tail},
      {"-keep:acl, in parts",
       "-keep:acl -mul",
       {Denied()},
       {"GET " + key + "?acl"},
       "b/d/a.txt: " + kDenied + " - Reading the ACL of b/d/a.txt, which -keep:acl keeps" + tail},
      // The metadata's read refused: no word about the ACL.
      {"-keep, its HEAD refused",
       "-keep",
       {Fixed("403 Forbidden")},
       {"HEAD " + key},
       "b/d/a.txt: 403 - 403 Forbidden - Access denied or the credentials are wrong: set / load "
       "the correct Access Key ID and Secret Access Key using commands 'saveauth' or "
       "'loadauth'\n"},
  };
  for (const auto& row : rows) {
    // A fresh home and a fresh local file for each row, so no row sees the settings or files of
    // another.
    test_support::TempHome home;
    put_run::LocalFiles local({{"a.txt", std::string("abc")}});
    // Replies go out in row order. The second argument answers any request beyond them, so a
    // request the row did not foresee still gets an answer and shows up in the sent list.
    loopback::Server server(row.replies, Fixed("500 Script Ended"));
    // Uploads the file into b/d/ with the row's flags. The trailing slash names the folder, so the
    // key becomes d/a.txt.
    const test_support::ProgramRun run =
        put_run::Put(home, server, "put " + local.Path("a.txt") + " b/d/ " + row.flags);
    EXPECT_EQ(run.exit_code, 1) << row.what << "\n" << run.output;
    EXPECT_EQ(put_run::Sent(server), row.sent) << row.what << "\n" << run.output;
    EXPECT_NE(run.output.find(row.line), std::string::npos) << row.what << "\n" << run.output;
  }
}

TEST_F(KeptAclReadRefusal, SetmetaAndCopySayTheirReadOfTheKeptAclWasRefused) {
  const std::string setmeta_tail =
      " - Reading the ACL of b/k, which setmeta keeps, was refused: its metadata was not "
      "changed.\n";
  const LoopbackCommandCase cases[] = {
      {"setmeta of one object",
       Command_setmeta,
       {"setmeta", "b/k", "-meta:x-amz-meta-a:2"},
       {ObjectHeadReply(), Denied()},
       1,
       {"HEAD /b/k", "GET /b/k?acl"},
       "b/k: " + kDenied + setmeta_tail},
      {"setmeta over a listing",
       Command_setmeta,
       {"setmeta", "b/*", "-meta:x-amz-meta-a:2"},
       {Fixed("200 OK", ListPage({"k"})), ObjectHeadReply(), Denied()},
       1,
       {"GET /b/?prefix=&delimiter=%2F", "HEAD /b/k", "GET /b/k?acl"},
       "\nb/k: " + kDenied + setmeta_tail + "\nb/*: " + kDenied + setmeta_tail},
      {"copy -keep:acl",
       Command_copy,
       {"copy", "s/a", "d/b", "-keep:acl"},
       {SourceHeadReply(), Denied()},
       1,
       {"HEAD /s/a", "GET /s/a?acl"},
       "s/a: " + kDenied +
           " - Reading the ACL of s/a, which -keep:acl keeps, was refused: no copy was made.\n"},
      {"copy -keep",
       Command_copy,
       {"copy", "s/a", "d/b", "-keep"},
       {SourceHeadReply(), Denied()},
       1,
       {"HEAD /s/a", "GET /s/a?acl"},
       "s/a: " + kDenied +
           " - Reading the ACL of s/a, which -keep keeps, was refused: no copy was made.\n"},
      // The ACL was read: the copy's own refusal says nothing about it.
      {"setmeta, the copy refused",
       Command_setmeta,
       {"setmeta", "b/k", "-meta:x-amz-meta-a:2"},
       {ObjectHeadReply(), AclPolicyReply(), Denied()},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k"},
       "b/k: " + kDenied + "\n"},
      {"copy -keep:acl, the copy refused",
       Command_copy,
       {"copy", "s/a", "d/b", "-keep:acl"},
       {SourceHeadReply(), AclPolicyReply(), Denied()},
       1,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b"},
       "s/a: " + kDenied + "\n"},
  };
  for (const LoopbackCommandCase& c : cases) Check(c);
}

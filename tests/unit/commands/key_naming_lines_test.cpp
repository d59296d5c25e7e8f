/*
 * Runs setmeta, setacl, getmeta, getacl, del, lsupl, rmupl, ls and restore on the loopback command
 * fixture, with keys that end in one or more slashes. It compares the requests sent and the
 * printed lines with the key as typed. Requests carry each slash of a key percent-encoded as %2f,
 * so 'a//' and 'a/' are different paths, and each line must show the same number of slashes.
 */
#include <gtest/gtest.h>

#include "commands/del.hpp"
#include "commands/getacl.hpp"
#include "commands/getmeta.hpp"
#include "commands/ls.hpp"
#include "commands/lsupl.hpp"
#include "commands/restore.hpp"
#include "commands/rmupl.hpp"
#include "commands/setacl.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"

// A line that names the object a command acted on names that key as it was
// sent, every slash of it: "a//" is not "a/", nor "d/" the key "d".

namespace {

using loopback::Fixed;

// Replies shared by the cases, taken from the fixture's helpers: an object's HEAD, an ACL policy
// and a copy result. setmeta reads all three, getmeta the HEAD and getacl the policy.
const loopback::Reply kHead = ObjectHeadReply();
const loopback::Reply kPolicy = AclPolicyReply();
const loopback::Reply kCopied = CopyResultReply();
// A 403 whose body gives the code AccessDenied and the message m, which the refusal lines show as
// '403 - AccessDenied - m - '.
const loopback::Reply kDenied =
    Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code><Message>m</Message></Error>");

// An untruncated uploads listing with no upload; it ends the listing that rmupl reads again after
// aborting.
const loopback::Reply kNoUploads =
    Fixed("200 OK",
          "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated>"
          "</ListMultipartUploadsResult>");

// An untruncated uploads listing holding one upload of key, with the id U1. The key goes into the
// XML unescaped, so callers pass only keys without markup characters.
loopback::Reply OneUpload(const std::string& key) {
  return Fixed("200 OK",
               "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated><Upload><Key>" + key +
                   "</Key><UploadId>U1</UploadId></Upload></ListMultipartUploadsResult>");
}

// An empty subclass, so these tests carry their own suite name while using CommandOnLoopback's
// replies and checks.
struct KeyNamingLines : CommandOnLoopback {};

}  // namespace

TEST_F(KeyNamingLines, TrailingSlashesOfTheKeyStay) {
  // A single metadata entry, so the success lines quote this text and report one object.
  const std::string meta = "-meta:x-amz-meta-color:blue";
  const LoopbackCommandCase cases[] = {
      {"setmeta",
       Command_setmeta,
       {"setmeta", "b/a//", meta},
       {kHead, kPolicy, kCopied},
       0,
       {"HEAD /b/a%2f%2f", "GET /b/a%2f%2f?acl", "PUT /b/a%2f%2f"},
       "\nDone. Set \"x-amz-meta-color:blue\" to \"b/a//\" (1 object)\n"},
      {"setmeta -sim",
       Command_setmeta,
       {"setmeta", "b/a//", meta, "-sim"},
       {kHead},
       0,
       {"HEAD /b/a%2f%2f"},
       "\nWould set \"x-amz-meta-color:blue\" to \"b/a//\" (1 object)\n"},
      {"setacl",
       Command_setacl,
       {"setacl", "b/a//", "-cacl:public-read"},
       {Fixed("200 OK")},
       0,
       {"PUT /b/a%2f%2f?acl"},
       "\nDone. Set \"public-read\" to \"b/a//\" (1 object)\n"},
      {"setacl -sim",
       Command_setacl,
       {"setacl", "b/a//", "-cacl:private", "-sim"},
       {kHead},
       0,
       {"HEAD /b/a%2f%2f"},
       "\nWould set \"private\" to \"b/a//\" (1 object)\n"},
      {"setacl on a folder's marker",
       Command_setacl,
       {"setacl", "b/d/", "-grant-read:id=x"},
       {Fixed("200 OK")},
       0,
       {"PUT /b/d%2f?acl"},
       "\nDone. Set permissions to \"b/d/\" (1 object)\n"},
      {"setacl over a listing",
       Command_setacl,
       {"setacl", "b/a//*", "-cacl:public-read"},
       {Fixed("200 OK", ListPage({"a//x"})), Fixed("200 OK")},
       0,
       {"GET /b/?prefix=a%2f%2f&delimiter=%2F", "PUT /b/a%2f%2fx?acl"},
       "\nSetting b/a//x (1 of 1)\nDone. Set \"public-read\" to \"b/a//*\" (1 object)\n"},
      {"getmeta",
       Command_getmeta,
       {"getmeta", "b/a//"},
       {kHead},
       0,
       {"HEAD /b/a%2f%2f"},
       "\nName       : b/a//\nSize       : 0B\n"},
      {"getacl",
       Command_getacl,
       {"getacl", "b/d/"},
       {kPolicy},
       0,
       {"GET /b/d%2f?acl"},
       "\nName       : b/d/\nOwner ID   : o\n"},
      // Failures name the key too.
      {"setacl refused",
       Command_setacl,
       {"setacl", "b/a//", "-cacl:public-read"},
       {kDenied},
       1,
       {"PUT /b/a%2f%2f?acl"},
       "b/a//: 403 - AccessDenied - m - "},
      {"setmeta refused",
       Command_setmeta,
       {"setmeta", "b/a//", meta},
       {kDenied},
       1,
       {"HEAD /b/a%2f%2f"},
       "b/a//: 403 - "},
      {"getacl refused",
       Command_getacl,
       {"getacl", "b/a//"},
       {kDenied},
       1,
       {"GET /b/a%2f%2f?acl"},
       "b/a//: 403 - AccessDenied - m - "},
      {"del refused",
       Command_del,
       {"del", "b/a//", "-noconfirm"},
       {kDenied},
       1,
       {"HEAD /b/a%2f%2f"},
       "b/a//: 403 - 403 Forbidden - "},
      // A folder shows without its closing "/" unless that "/" closes an
      // empty name: "b/u//" is the folder u//, "b/u" the folder u/.
      {"lsupl of a folder of an empty name",
       Command_lsupl,
       {"lsupl", "b/u//"},
       {OneUpload("u//k.bin")},
       0,
       {"GET /b/?uploads&prefix=u%2f%2f&delimiter=%2F"},
       "Found 1 in-progress multipart upload(s) in b/u//\n"},
      {"lsupl of a folder",
       Command_lsupl,
       {"lsupl", "b/u/"},
       {OneUpload("u/k.bin")},
       0,
       {"GET /b/?uploads&prefix=u%2f&delimiter=%2F"},
       "Found 1 in-progress multipart upload(s) in b/u\n"},
      {"rmupl of a folder of an empty name",
       Command_rmupl,
       {"rmupl", "b/u//"},
       {OneUpload("u//k.bin"), Fixed("204 No Content"), kNoUploads},
       0,
       {"GET /b/?uploads&prefix=u%2f%2f&delimiter=%2F", "DELETE /b/u%2f%2fk%2ebin?uploadId=U1",
        "GET /b/?uploads&prefix=u%2f%2f&delimiter=%2F"},
       "Found 1 in-progress multipart upload(s) in b/u//\n"
       "Removing and aborting in-progress multipart upload 1 of 1 ... Done.\n"
       "Found 0 in-progress multipart upload(s) in b/u//\n"},
      {"rmupl of the folder /",
       Command_rmupl,
       {"rmupl", "b//", "-s"},
       {kNoUploads},
       0,
       {"GET /b/?uploads&prefix=%2f"},
       "Found 0 in-progress multipart upload(s) in b//\n"},
      {"ls grouped by folder",
       Command_ls,
       {"ls", "b/", "-s", "-sum", "-grp:subf"},
       {Fixed("200 OK", ListPage({"a/x", "a//x", "a//y", "/x"}))},
       0,
       {"GET /b/?prefix="},
       "b// : 1 File (1B)\nb/a : 1 File (1B)\nb/a// : 2 Files (2B)\n"},
      {"restore refused",
       Command_restore,
       {"restore", "b/a//", "-days:1", "-noconfirm"},
       {kDenied},
       1,
       {"POST /b/a%2f%2f?restore"},
       "b/a//: 403 - AccessDenied - m - "},
  };
  for (const LoopbackCommandCase& c : cases) Check(c);
}

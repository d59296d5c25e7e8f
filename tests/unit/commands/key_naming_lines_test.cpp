#include <gtest/gtest.h>

#include "commands/del.hpp"
#include "commands/getacl.hpp"
#include "commands/getmeta.hpp"
#include "commands/restore.hpp"
#include "commands/setacl.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"

// A line that names the object a command acted on names that key as it was
// sent, every slash of it: "a//" is not "a/", nor "d/" the key "d".

namespace {

using loopback::Fixed;

const loopback::Reply kHead = ObjectHeadReply();
const loopback::Reply kPolicy = AclPolicyReply();
const loopback::Reply kCopied = CopyResultReply();
const loopback::Reply kDenied =
    Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code><Message>m</Message></Error>");

struct KeyNamingLines : CommandOnLoopback {};

}  // namespace

TEST_F(KeyNamingLines, TrailingSlashesOfTheKeyStay) {
  const std::string meta = "-meta:x-amz-meta-color:blue";
  const LoopbackCommandCase cases[] = {
      {"setmeta",
       Command_setmeta,
       {"setmeta", "b/a//", meta},
       {kHead, kPolicy, kCopied, Fixed("200 OK")},
       0,
       {"HEAD /b/a%2f%2f", "GET /b/a%2f%2f?acl", "PUT /b/a%2f%2f", "PUT /b/a%2f%2f?acl"},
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
       "b/a//: 403 - Forbidden - "},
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

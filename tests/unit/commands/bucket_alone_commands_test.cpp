#include <gtest/gtest.h>

#include "commands/getacl.hpp"
#include "commands/ls.hpp"
#include "commands/setacl.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"

// A bucket named alone reaches the bucket only through a bucket command:
// getacl shows the bucket's ACL and a listing shows that it is there, while
// the object commands, which would change the bucket itself (make it
// public), send nothing.

namespace {

using loopback::Fixed;

struct BucketAloneCommands : CommandOnLoopback {};

}  // namespace

TEST_F(BucketAloneCommands, OnlyBucketCommandsAddressTheBucket) {
  const std::string refused =
      "b/: file_err:87 - An object request with an empty key would act on the bucket b itself: "
      "nothing was sent.\n";
  const LoopbackCommandCase cases[] = {
      {"getacl of the bucket",
       Command_getacl,
       {"getacl", "b/"},
       {Fixed("200 OK", "<AccessControlPolicy><Owner><ID>o</ID></Owner></AccessControlPolicy>")},
       0,
       {"GET /b/?acl"},
       "o"},
      {"setacl of the bucket",
       Command_setacl,
       {"setacl", "b/", "-cacl:public-read"},
       {},
       1,
       {},
       refused},
      {"setacl of the bucket by grants",
       Command_setacl,
       {"setacl", "b/", "-grant-read:uri=http://acs.amazonaws.com/groups/global/AllUsers"},
       {},
       1,
       {},
       refused},
      // A mask that matches nothing at the bucket's root: the listing shows
      // the bucket, and no HEAD of the bucket is made.
      {"ls -ce of a mask at the bucket's root",
       Command_ls,
       {"ls", "b/x*", "-ce"},
       {Fixed("200 OK", ListPage({}))},
       0,
       {"GET /b/?prefix=&delimiter=%2F&max-keys=2"},
       ""},
      {"setmeta of the bucket",
       Command_setmeta,
       {"setmeta", "b/", "-meta:x-amz-meta-a:1"},
       {},
       1,
       {},
       ":: setmeta"},
  };
  for (const LoopbackCommandCase& c : cases) Check(c);
}

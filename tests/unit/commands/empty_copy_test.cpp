#include <gtest/gtest.h>

#include "commands/copy.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"
#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/s3client/replaced_source_replies.hpp"

// A copy answered with the MD5 of nothing, while the object copied holds
// bytes, is looked at: RGW makes a Swift large object's copy with the
// REPLACE directive empty, and names that MD5 for its whole copies of one
// too. An empty copy is a failure that gets no kept ACL and keeps no grant it
// carried; a whole one goes on with the ETag it shows. Where the HEAD read
// before a copy with the REPLACE directive (setmeta, copy -keep:acl) shows a
// Swift large object, no copy is sent.

namespace {

using loopback::Fixed;
using replaced_source::CopiedAs;
using replaced_source::kPublicRead;
using replaced_source::kReadMd5;

const std::string kNothingMd5 = "d41d8cd98f00b204e9800998ecf8427e";
const std::string kManifest = "X-Object-Manifest: b/segments/\r\n";
const std::string kStatic = "X-Object-Meta-Static-Large-Object: True\r\n";

// A HEAD reply of an object of `size` bytes.
loopback::Reply SizedHead(std::size_t size, const std::string& headers = "",
                          const std::string& etag = kReadMd5) {
  return [=](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
           "\r\nConnection: close\r\nETag: \"" + etag + "\"\r\n" + headers + "\r\n";
  };
}

const std::string kEmptyCopy =
    "d/b: file_err:1359 - The service made an empty copy of s/a, which held 58 bytes when "
    "read: d/b holds 0 bytes";
const std::string kSwiftLine =
    " s/a is a Swift large object (its HEAD shows X-Object-Manifest), which the service "
    "copies whole only with its metadata as it is: copy -keep:meta copies it whole.";
const std::string kTakenOff =
    "; the grants the copy carried were taken off it again, and it holds its owner's grants "
    "only.";

using EmptyCopy = CommandOnLoopback;

}  // namespace

TEST_F(EmptyCopy, Copy) {
  const CommandArgs plain = {"copy", "s/a", "d/b"};
  const CommandArgs keep_acl = {"copy", "s/a", "d/b", "-keep:acl"};
  const CommandArgs keep_meta = {"copy", "s/a", "d/b", "-keep:meta"};
  const std::string whole_etag = "2756930cd1c12b3bb2a834fcd6560cf9";
  const LoopbackCommandCase cases[] = {
      {"a Swift large object, copied empty",
       Command_copy,
       plain,
       {CopiedAs(kNothingMd5), SizedHead(58, kManifest), SizedHead(0)},
       1,
       {"PUT /d/b", "HEAD /s/a", "HEAD /d/b"},
       kEmptyCopy + ", with its owner's grants only." + kSwiftLine + "\n"},
      {"copied whole",
       Command_copy,
       keep_meta,
       {CopiedAs(kNothingMd5), SizedHead(58, kManifest), SizedHead(58, kManifest, whole_etag)},
       0,
       {"PUT /d/b", "HEAD /s/a", "HEAD /d/b"},
       "eTag       : " + whole_etag + "\n"},
      {"an empty object",
       Command_copy,
       plain,
       {CopiedAs(kNothingMd5), SizedHead(0)},
       0,
       {"PUT /d/b", "HEAD /s/a"},
       "Done. Copied s/a to d/b\n"},
      {"the copy unread",
       Command_copy,
       plain,
       {CopiedAs(kNothingMd5), SizedHead(58), Fixed("503 Slow Down")},
       1,
       {"PUT /d/b", "HEAD /s/a", "HEAD /d/b"},
       "The copy names the MD5 of nothing as its ETag, where s/a held 58 bytes when read, and "
       "d/b could not be read after it: it may be empty.\n"},
      {"grants carried, taken off",
       Command_copy,
       keep_acl,
       {SizedHead(58), Fixed("200 OK", kPublicRead), CopiedAs(kNothingMd5), SizedHead(0),
        Fixed("200 OK")},
       1,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b", "HEAD /d/b", "PUT /d/b?acl"},
       kEmptyCopy + kTakenOff +
           " d/b was not given the ACL the object read had. That ACL: " + kPublicRead + "\n"},
      {"an ACL to put after, not put",
       Command_copy,
       keep_acl,
       {SizedHead(58), Fixed("200 OK", acl_put_back::kKept), CopiedAs(kNothingMd5), SizedHead(0)},
       1,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b", "HEAD /d/b"},
       kEmptyCopy +
           ", with its owner's grants only. d/b was not given the ACL the object read "
           "had. That ACL: " +
           acl_put_back::kKept + "\n"},
  };
  for (const LoopbackCommandCase& c : cases) {
    Check(c);
    for (const loopback::Request& request : requests) {
      if (request.target == "/d/b?acl") {
        EXPECT_EQ(request.headers.at("x-amz-acl"), "private") << c.what;
      }
    }
  }
}

TEST_F(EmptyCopy, Setmeta) {
  const CommandArgs one = {"setmeta", "b/k", "-meta:x-amz-meta-a:2"};
  const LoopbackCommandCase cases[] = {
      {"emptied",
       Command_setmeta,
       one,
       {SizedHead(58), Fixed("200 OK", kPublicRead), CopiedAs(kNothingMd5), SizedHead(0),
        Fixed("200 OK")},
       1,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k", "HEAD /b/k", "PUT /b/k?acl"},
       "b/k: file_err:1359 - The service made the copy of b/k onto itself an empty object, "
       "where the object read held 58 bytes: b/k is now empty (0 bytes)" +
           kTakenOff + " It was not given the ACL the object read had. That ACL: " + kPublicRead +
           "\n"},
      {"copied whole",
       Command_setmeta,
       one,
       {SizedHead(58), Fixed("200 OK", kPublicRead), CopiedAs(kNothingMd5), SizedHead(58)},
       0,
       {"HEAD /b/k", "GET /b/k?acl", "PUT /b/k", "HEAD /b/k"},
       "Done. Set \"x-amz-meta-a:2\" to \"b/k\" (1 object)\n"},
  };
  for (const LoopbackCommandCase& c : cases) Check(c);
}

namespace {

// What the line says of a Swift large object (SOURCE, shown by HEADER) that
// was not copied, with what copies it.
std::string NotCopied(const std::string& source, const std::string& header,
                      const std::string& outcome) {
  return source + ": file_err:1359 - " + source + " is a Swift large object (its HEAD shows " +
         header + "), whose copy through S3 with its metadata replaced would be empty. " + outcome +
         " copy -keep:meta copies it whole, with its metadata as it is; its metadata can be "
         "changed through the Swift API.\n";
}

}  // namespace

// No copy with the REPLACE directive is sent of an object whose HEAD shows a
// Swift large object, as the HEAD names the header; a selection goes on with
// its other objects. A copy keeping the metadata (-keep) goes, and where it
// is refused for its condition while the object still has the ETag read, the
// line says what may judge it otherwise and what copies it.
TEST_F(EmptyCopy, SwiftLargeObjectNotCopied) {
  const CommandArgs setmeta = {"setmeta", "b/k", "-meta:x-amz-meta-a:2"};
  const CommandArgs keep_acl = {"copy", "s/a", "d/b", "-keep:acl"};
  const CommandArgs keep = {"copy", "s/a", "d/b", "-keep"};
  const std::string lower_static = "x-object-meta-static-large-object: True\r\n";
  const std::string plain = "x-amz-meta-a: 1\r\n";
  const LoopbackCommandCase cases[] = {
      {"setmeta, a dynamic one",
       Command_setmeta,
       setmeta,
       {SizedHead(58, kManifest)},
       1,
       {"HEAD /b/k"},
       NotCopied("b/k", "X-Object-Manifest", "It was not copied.")},
      {"setmeta, a static one",
       Command_setmeta,
       setmeta,
       {SizedHead(58, kStatic)},
       1,
       {"HEAD /b/k"},
       NotCopied("b/k", "X-Object-Meta-Static-Large-Object", "It was not copied.")},
      {"setmeta of a selection",
       Command_setmeta,
       {"setmeta", "b/*", "-meta:x-amz-meta-a:2"},
       {Fixed("200 OK", ListPage({"k", "m"})), SizedHead(58, kManifest), SizedHead(5, plain),
        Fixed("200 OK", kPublicRead), CopiedAs(kReadMd5)},
       1,
       {"GET /b/?prefix=&delimiter=%2F", "HEAD /b/k", "HEAD /b/m", "GET /b/m?acl", "PUT /b/m"},
       NotCopied("b/k", "X-Object-Manifest", "It was not copied.")},
      {"copy -keep:acl, a dynamic one",
       Command_copy,
       keep_acl,
       {SizedHead(58, kManifest)},
       1,
       {"HEAD /s/a"},
       NotCopied("s/a", "X-Object-Manifest", "No copy was made.")},
      {"copy -keep:acl, a static one, the header in lower case",
       Command_copy,
       keep_acl,
       {SizedHead(58, lower_static)},
       1,
       {"HEAD /s/a"},
       NotCopied("s/a", "x-object-meta-static-large-object", "No copy was made.")},
      {"copy -keep, refused for its condition",
       Command_copy,
       keep,
       {SizedHead(58, kManifest), Fixed("200 OK", kPublicRead),
        replaced_source::HonouringReplaced(), SizedHead(58, kManifest)},
       1,
       {"HEAD /s/a", "GET /s/a?acl", "PUT /d/b", "HEAD /s/a"},
       "the refusal has another cause than a change of the object. No copy was made. s/a is a "
       "Swift large object (its HEAD shows X-Object-Manifest), and a service may judge the "
       "condition of its copy against its manifest, not the ETag its HEAD shows (RGW does): "
       "copy -keep:meta, which sends no condition, copies it whole, with its metadata as it "
       "is.\n"},
  };
  for (const LoopbackCommandCase& c : cases) {
    Check(c);
    // The copies sent: the selection's other object, with the metadata
    // asked for; -keep's, keeping the metadata.
    for (const loopback::Request& request : requests) {
      if (request.target == "/b/m" && request.method == "PUT") {
        EXPECT_EQ(request.headers.at("x-amz-meta-a"), "2") << c.what;
      } else if (request.target == "/d/b") {
        EXPECT_EQ(request.headers.at("x-amz-metadata-directive"), "COPY") << c.what;
      }
    }
  }
}

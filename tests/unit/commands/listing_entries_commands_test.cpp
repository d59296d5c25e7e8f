/*
 * Feeds del, setacl, setmeta, restore, ls, lsupl and rmupl scripted listing pages of objects,
 * versions and multipart uploads, built by the helpers at the top of the file. It checks, through
 * the loopback command fixture, what each command sends and prints. Broken pages must end the
 * command after the listing request, with the refusal text. Sound pages, including odd but valid
 * keys, markers and namespaces, must lead to one request per entry. Several tests also search the
 * captured output, with the refusal taken out, for any key or id of a refused page.
 */
#include <gtest/gtest.h>

#include "commands/del.hpp"
#include "commands/ls.hpp"
#include "commands/lsupl.hpp"
#include "commands/restore.hpp"
#include "commands/rmupl.hpp"
#include "commands/setacl.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"

// A listing page whose entries cannot all be acted on as named (an entry
// without its key, one listed twice, a size that is no number, an element
// of an undeclared namespace, an entry the request did not ask for: outside
// its prefix or below its delimiter) is refused whole: the command sends
// nothing after it (no request on the bucket itself, no second DELETE of
// one key, nothing outside the folder named), fails with what came back and
// tells of nothing done. What is whole is acted on exactly, keys of blanks
// and of characters XML does not allow included.

namespace {

using loopback::Fixed;

using Case = LoopbackCommandCase;

// An empty subclass, so these tests carry their own suite name while using CommandOnLoopback's
// Check and out.
struct ListingEntriesCommands : CommandOnLoopback {};

// The start of every page refusal; the BrokenPage text or the case's own reason follows it
// directly.
const std::string kRefused = "file_err:1465 - The reply could not be read: ";
// The listing request for folder d/ of bucket b: the prefix 'd/' spelled d%2f and the delimiter
// '/' spelled %2F. kVersions adds &versions at the end; kUploads asks for ?uploads with the same
// prefix and delimiter.
const std::string kObjects = "GET /b/?prefix=d%2f&delimiter=%2F";
const std::string kVersions = kObjects + "&versions";
const std::string kUploads = "GET /b/?uploads&prefix=d%2f&delimiter=%2F";

// A ListBucketResult of bucket b, not truncated, with the XML declaration and the S3 default
// namespace, holding the entries as given.
std::string ObjectsPage(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult "
         "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Name>b</Name><IsTruncated>false"
         "</IsTruncated>" +
         entries + "</ListBucketResult>";
}

// One Contents entry. The key element is passed whole, so a case can give an empty Key or none at
// all. The size is passed as text, so it can be something other than a number. The ETag is the
// quoted e, escaped as &quot;.
std::string Object(const std::string& key_element, const std::string& size = "1") {
  return "<Contents>" + key_element + "<ETag>&quot;e&quot;</ETag><Size>" + size +
         "</Size></Contents>";
}

// A ListVersionsResult of bucket b, not truncated, with no namespace and no XML declaration.
std::string VersionsPage(const std::string& entries) {
  return "<ListVersionsResult><Name>b</Name><IsTruncated>false</IsTruncated>" + entries +
         "</ListVersionsResult>";
}

// One version entry with the given fields, marked latest and of size 1. The element argument lets
// the same builder write a DeleteMarker.
std::string Version(const std::string& fields, const char* element = "Version") {
  return std::string("<") + element + ">" + fields + "<IsLatest>true</IsLatest><Size>1</Size></" +
         element + ">";
}

// One folder entry (CommonPrefixes) with the prefix exactly as given, empty or not.
std::string Folder(const std::string& prefix) {
  return "<CommonPrefixes><Prefix>" + prefix + "</Prefix></CommonPrefixes>";
}

// A ListMultipartUploadsResult of bucket b, not truncated and without a namespace.
std::string UploadsPage(const std::string& entries) {
  return "<ListMultipartUploadsResult><Bucket>b</Bucket><IsTruncated>false</IsTruncated>" +
         entries + "</ListMultipartUploadsResult>";
}

// Rewrites the page's IsTruncated true with the flag text, for example ' 1 '. The page must
// already hold IsTruncated true; otherwise find gives npos and std::string::replace throws
// std::out_of_range.
std::string WithTruncation(std::string page, const std::string& flag) {
  const std::string written = "<IsTruncated>true</IsTruncated>";
  return page.replace(page.find(written), written.size(),
                      "<IsTruncated>" + flag + "</IsTruncated>");
}

// The page, truncated, with the markers where the next page starts.
std::string Continued(std::string page, const std::string& markers) {
  // The markers go right after the flag, inside the root element. As in WithTruncation, a page
  // without the untruncated flag makes replace throw.
  const std::string whole = "<IsTruncated>false</IsTruncated>";
  return page.replace(page.find(whole), whole.size(), "<IsTruncated>true</IsTruncated>" + markers);
}

// Removes only the first occurrence of part, and returns the text unchanged when part is absent.
// The tests use it to drop the refusal message before searching the rest of the output.
std::string Without(std::string text, const std::string& part) {
  const size_t at = text.find(part);
  return at == std::string::npos ? text : text.erase(at, part.size());
}

// A refused page: what labels the case, page is the body served, and text is the reason expected
// after kRefused.
struct BrokenPage {
  const char* what;
  std::string page;
  std::string text;
};

// Except for the size and namespace pages, each page lists the sound key d/a before the broken
// entry. A command that acted on entries until it met the bad one would send a request for d/a or
// show it. 'dX/b' shows that the prefix test includes the slash, and 'd/s' that a folder must end
// at the delimiter.
const BrokenPage kBrokenObjectPages[] = {
    {"an empty key", ObjectsPage(Object("<Key>d/a</Key>") + Object("<Key></Key>")),
     "it holds a Contents element with an empty Key."},
    {"no key", ObjectsPage(Object("<Key>d/a</Key>") + Object("")),
     "it holds a Contents element without a Key."},
    {"a key listed twice", ObjectsPage(Object("<Key>d/a</Key>") + Object("<Key>d/a</Key>")),
     "it lists 'd/a' twice."},
    {"a size that is no decimal number", ObjectsPage(Object("<Key>d/a</Key>", "0x10")),
     "its Size is '0x10', which is not a decimal number."},
    {"an entry of an undeclared namespace",
     ObjectsPage("<q:Contents><Key>d/a</Key><Size>1</Size></q:Contents>"),
     "it names q:Contents with a namespace prefix that it does not declare."},
    {"a folder without a name",
     ObjectsPage(Object("<Key>d/a</Key>") + "<CommonPrefixes><Prefix/></CommonPrefixes>"),
     "it holds a CommonPrefixes element with an empty Prefix."},
    {"a key outside the prefix",
     ObjectsPage(Object("<Key>d/a</Key>") + Object("<Key>secret.txt</Key>")),
     "it lists the key 'secret.txt' outside the prefix 'd/' that was asked for."},
    {"a key of a folder whose name starts like the prefix",
     ObjectsPage(Object("<Key>d/a</Key>") + Object("<Key>dX/b</Key>")),
     "it lists the key 'dX/b' outside the prefix 'd/' that was asked for."},
    {"a key below the delimiter",
     ObjectsPage(Object("<Key>d/a</Key>") + Object("<Key>d/sub/deep.txt</Key>")),
     "it lists the key 'd/sub/deep.txt', which holds the delimiter '/' after the prefix 'd/' "
     "that was asked for."},
    {"a folder outside the prefix", ObjectsPage(Object("<Key>d/a</Key>") + Folder("e/")),
     "it lists the folder 'e/' outside the prefix 'd/' that was asked for."},
    {"a folder two levels down", ObjectsPage(Object("<Key>d/a</Key>") + Folder("d/s/t/")),
     "it lists the folder 'd/s/t/', which does not end at the first delimiter '/' after the "
     "prefix 'd/' that was asked for."},
    {"a folder without the delimiter", ObjectsPage(Object("<Key>d/a</Key>") + Folder("d/s")),
     "it lists the folder 'd/s', which does not end at the first delimiter '/' after the prefix "
     "'d/' that was asked for."},
};

}  // namespace

// ListBucketResult -> del, setacl, setmeta, restore and ls over a mask.
TEST_F(ListingEntriesCommands, ObjectPageNotActedOnAsNamedIsRefused) {
  // commands and runs are parallel arrays: index i pairs each argument list with its handler. ls
  // takes the folder; the others take a mask.
  const CommandArgs commands[] = {
      {"del", "b/d/*", "-noconfirm"},
      {"setacl", "b/d/*", "-cacl:public-read"},
      {"setmeta", "b/d/*", "-meta:x-amz-meta-color:blue"},
      {"restore", "b/d/*", "-days:1", "-noconfirm"},
      {"ls", "b/d/"},
  };
  const LoopbackCommand runs[] = {Command_del, Command_setacl, Command_setmeta, Command_restore,
                                  Command_ls};
  // Every broken page is run against every command: twelve pages by five commands, sixty runs,
  // each answered with one reply.
  for (const BrokenPage& page : kBrokenObjectPages) {
    for (size_t i = 0; i < std::size(commands); ++i) {
      // Built as a std::string so that the c_str handed to Check stays valid for the whole
      // iteration.
      const std::string what = commands[i][0] + ", " + page.what;
      // One reply and one expected request, the listing, with status 1 and the refusal as the
      // printed text.
      Check({what.c_str(),
             runs[i],
             commands[i],
             {Fixed("200 OK", page.page)},
             1,
             {kObjects},
             kRefused + page.text});
      // Nothing of the page is shown either, but in the message.
      EXPECT_EQ(Without(out, page.text).find("d/a"), std::string::npos) << what << "\n" << out;
    }
  }
}

// ListVersionsResult -> del -inclversions.
TEST_F(ListingEntriesCommands, VersionPageNotActedOnAsNamedIsRefused) {
  // Apart from the duplicate, each page lists version v1 of d/a before the fault. A Version
  // without a VersionId is named by its key alone, so the entry e is reported as the key 'e'.
  const BrokenPage pages[] = {
      {"a version without a key",
       VersionsPage(Version("<Key>d/a</Key><VersionId>v1</VersionId>") +
                    Version("<VersionId>v2</VersionId>")),
       "it holds a Version element without a Key."},
      {"a delete marker with an empty key",
       VersionsPage(Version("<Key>d/a</Key><VersionId>v1</VersionId>") +
                    Version("<Key></Key><VersionId>v2</VersionId>", "DeleteMarker")),
       "it holds a DeleteMarker element with an empty Key."},
      {"a version listed twice",
       VersionsPage(Version("<Key>d/a</Key><VersionId>v1</VersionId>") +
                    Version("<Key>d/a</Key><VersionId>v1</VersionId>")),
       "it lists version 'v1' of 'd/a' twice."},
      {"a version outside the prefix",
       VersionsPage(Version("<Key>d/a</Key><VersionId>v1</VersionId>") +
                    Version("<Key>secret.txt</Key><VersionId>v2</VersionId>")),
       "it lists version 'v2' of 'secret.txt' outside the prefix 'd/' that was asked for."},
      {"a delete marker below the delimiter",
       VersionsPage(Version("<Key>d/a</Key><VersionId>v1</VersionId>") +
                    Version("<Key>d/s/x</Key><VersionId>v3</VersionId>", "DeleteMarker")),
       "it lists version 'v3' of 'd/s/x', which holds the delimiter '/' after the prefix 'd/' "
       "that was asked for."},
      {"a version without an id outside the prefix",
       VersionsPage(Version("<Key>d/a</Key><VersionId>v1</VersionId>") + Version("<Key>e</Key>")),
       "it lists the key 'e' outside the prefix 'd/' that was asked for."},
      {"a folder two levels down",
       VersionsPage(Version("<Key>d/a</Key><VersionId>v1</VersionId>") + Folder("d/s/t/")),
       "it lists the folder 'd/s/t/', which does not end at the first delimiter '/' after the "
       "prefix 'd/' that was asked for."},
  };
  // Only del lists versions, so each page runs once, with -inclversions, whose request is
  // kVersions.
  for (const BrokenPage& page : pages) {
    Check({page.what,
           Command_del,
           {"del", "b/d/*", "-inclversions", "-noconfirm"},
           {Fixed("200 OK", page.page)},
           1,
           {kVersions},
           kRefused + page.text});
  }
}

// ListMultipartUploadsResult -> lsupl and rmupl.
TEST_F(ListingEntriesCommands, UploadPageNotActedOnAsNamedIsRefused) {
  // A sound upload that each page lists first; a refused page must not let u1 be shown or aborted.
  const std::string upload = "<Upload><Key>d/a</Key><UploadId>u1</UploadId></Upload>";
  const BrokenPage pages[] = {
      {"an upload without an id", UploadsPage(upload + "<Upload><Key>d/b</Key></Upload>"),
       "it holds an Upload element without an UploadId."},
      {"an upload with an empty key",
       UploadsPage(upload + "<Upload><Key/><UploadId>u2</UploadId></Upload>"),
       "it holds an Upload element with an empty Key."},
      {"an upload listed twice", UploadsPage(upload + upload),
       "it lists upload 'u1' of 'd/a' twice."},
      {"an upload outside the prefix",
       UploadsPage(upload + "<Upload><Key>secret.bin</Key><UploadId>u2</UploadId></Upload>"),
       "it lists upload 'u2' of 'secret.bin' outside the prefix 'd/' that was asked for."},
      {"an upload below the delimiter",
       UploadsPage(upload + "<Upload><Key>d/s/x.bin</Key><UploadId>u2</UploadId></Upload>"),
       "it lists upload 'u2' of 'd/s/x.bin', which holds the delimiter '/' after the prefix 'd/' "
       "that was asked for."},
      {"a folder outside the prefix", UploadsPage(upload + Folder("e/")),
       "it lists the folder 'e/' outside the prefix 'd/' that was asked for."},
  };
  // lsupl and rmupl both take the folder b/d/ and share the uploads request kUploads.
  const std::pair<LoopbackCommand, CommandArgs> commands[] = {{Command_lsupl, {"lsupl", "b/d/"}},
                                                              {Command_rmupl, {"rmupl", "b/d/"}}};
  for (const BrokenPage& page : pages) {
    for (const auto& [command, args] : commands) {
      // After each check, u1 may appear only inside the refusal, which names it for the duplicate
      // page; Without removes that message before the search.
      Check({page.what,
             command,
             args,
             {Fixed("200 OK", page.page)},
             1,
             {kUploads},
             kRefused + page.text});
      // No upload is shown or aborted.
      EXPECT_EQ(Without(out, page.text).find("u1"), std::string::npos) << page.what << "\n" << out;
    }
  }
}

// A listing of every level (-s) asks for no folders, and one of the bucket's
// top level for keys without the delimiter: a page holding anything else is
// refused in the same way.
TEST_F(ListingEntriesCommands, EntriesOutsideListingsOfEveryLevelOrTheTopAreRefused) {
  // With -s the listing asks for the prefix alone, with no delimiter; rmupl -s uses the same form
  // with ?uploads.
  const std::string recursive = "GET /b/?prefix=d%2f";
  const std::string upload = "<Upload><Key>d/a</Key><UploadId>u1</UploadId></Upload>";
  // Traces: with no delimiter asked, the folder d/s/ is refused outright while the key d/s/a is
  // fine. rmupl of bucket b asks for the delimiter and no prefix, so its upload of d/a holds the
  // delimiter and is refused, although u0 of key a is sound. ls of b/ refuses the folder d/s/
  // because it goes past the first '/'.
  const Case cases[] = {
      {"del -s, a key outside the prefix",
       Command_del,
       {"del", "b/d/*", "-s", "-noconfirm"},
       {Fixed("200 OK", ObjectsPage(Object("<Key>d/s/a</Key>") + Object("<Key>secret.txt</Key>")))},
       1,
       {recursive},
       kRefused + "it lists the key 'secret.txt' outside the prefix 'd/' that was asked for."},
      {"setacl -s, a folder",
       Command_setacl,
       {"setacl", "b/d/*", "-s", "-cacl:public-read"},
       {Fixed("200 OK", ObjectsPage(Object("<Key>d/s/a</Key>") + Folder("d/s/")))},
       1,
       {recursive},
       kRefused + "it lists the folder 'd/s/' although no delimiter was asked for."},
      {"ls -s, a key outside the prefix",
       Command_ls,
       {"ls", "b/d/", "-s"},
       {Fixed("200 OK", ObjectsPage(Object("<Key>d/s/a</Key>") + Object("<Key>e/f</Key>")))},
       1,
       {recursive},
       kRefused + "it lists the key 'e/f' outside the prefix 'd/' that was asked for."},
      {"del -inclversions -s, a version outside the prefix",
       Command_del,
       {"del", "b/d/*", "-s", "-inclversions", "-noconfirm"},
       {Fixed("200 OK", VersionsPage(Version("<Key>d/s/a</Key><VersionId>v1</VersionId>") +
                                     Version("<Key>secret.txt</Key><VersionId>v2</VersionId>")))},
       1,
       {recursive + "&versions"},
       kRefused +
           "it lists version 'v2' of 'secret.txt' outside the prefix 'd/' that was asked for."},
      {"rmupl -s, an upload outside the prefix",
       Command_rmupl,
       {"rmupl", "b/d/", "-s"},
       {Fixed(
           "200 OK",
           UploadsPage(upload + "<Upload><Key>secret.bin</Key><UploadId>u2</UploadId></Upload>"))},
       1,
       {"GET /b/?uploads&prefix=d%2f"},
       kRefused +
           "it lists upload 'u2' of 'secret.bin' outside the prefix 'd/' that was asked for."},
      {"rmupl of the bucket, an upload below its top level",
       Command_rmupl,
       {"rmupl", "b"},
       {Fixed("200 OK",
              UploadsPage("<Upload><Key>a</Key><UploadId>u0</UploadId></Upload>" + upload))},
       1,
       {"GET /b/?uploads&delimiter=%2F"},
       kRefused +
           "it lists upload 'u1' of 'd/a', which holds the delimiter '/' that was asked for."},
      {"ls of the bucket, a folder two levels down",
       Command_ls,
       {"ls", "b/"},
       {Fixed("200 OK", ObjectsPage(Object("<Key>a</Key>") + Folder("d/s/")))},
       1,
       {"GET /b/?prefix=&delimiter=%2F"},
       kRefused + "it lists the folder 'd/s/', which does not end at the first delimiter '/' that "
                  "was asked for."},
  };
  for (const Case& c : cases) {
    Check(c);
    // No line of deleting or of aborting an upload may appear, whatever the command.
    EXPECT_EQ(out.find("Deleted"), std::string::npos) << c.what << "\n" << out;
    EXPECT_EQ(out.find("Removing"), std::string::npos) << c.what << "\n" << out;
  }
}

// Keys that are keys: blanks, U+FFFE and U+FFFF as the service writes them,
// the same key in two versions; a truncation flag written "1". Each is
// acted on once, by its exact bytes.
TEST_F(ListingEntriesCommands, EveryNamedEntryActedOnExactlyOnce) {
  // The second key is raw bytes straight after 'd/'. The third writes the same character as the
  // reference &#xFFFE; and appends ffff.substr(2). So its key reads d/, those bytes, x and the
  // bytes of ffff, and its DELETE is /b/d%2f%ef%bf%bex%ef%bf%bf.
  const std::string fffe = "d/\xEF\xBF\xBE";
  const std::string ffff = "d/x\xEF\xBF\xBF";
  // Traces: key 'd/ ' is sent as d%2f%20. One key in versions v1 and v2 gets one DELETE per
  // versionId. A truncated page without NextMarker is followed by marker=d%2fa, its last key. The
  // key d/ and the folder d// both lie within one level of d/; only the two keys are deleted, and
  // the folder is not descended into.
  const Case cases[] = {
      {"del, a key of blanks and keys of non-characters",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK", ObjectsPage(Object("<Key>d/ </Key>") + Object("<Key>" + fffe + "</Key>") +
                                    Object("<Key>d/&#xFFFE;" + ffff.substr(2) + "</Key>"))),
        Fixed("204 No Content"), Fixed("204 No Content"), Fixed("204 No Content")},
       0,
       {kObjects, "DELETE /b/d%2f%20", "DELETE /b/d%2f%ef%bf%be",
        "DELETE /b/d%2f%ef%bf%bex%ef%bf%bf"},
       "Done. Deleted 3 objects."},
      {"del -inclversions, one key in two versions",
       Command_del,
       {"del", "b/d/*", "-inclversions", "-noconfirm"},
       {Fixed("200 OK", VersionsPage(Version("<Key>" + fffe + "</Key><VersionId>v1</VersionId>") +
                                     Version("<Key>" + fffe + "</Key><VersionId>v2</VersionId>"))),
        Fixed("204 No Content"), Fixed("204 No Content")},
       0,
       {kVersions, "DELETE /b/d%2f%ef%bf%be?versionId=v1", "DELETE /b/d%2f%ef%bf%be?versionId=v2"},
       "Done."},
      {"ls, a truncation flag written 1",
       Command_ls,
       {"ls", "b/d/"},
       {Fixed("200 OK", WithTruncation(ListPage({"d/a"}, {}, true), " 1 ")),
        Fixed("200 OK", ListPage({"d/b"}))},
       0,
       {kObjects, kObjects + "&marker=d%2fa"},
       "2 Files"},
      {"del, the folder's own marker key and a folder of an empty name",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK",
              ObjectsPage(Object("<Key>d/</Key>") + Object("<Key>d/a</Key>") + Folder("d//"))),
        Fixed("204 No Content"), Fixed("204 No Content")},
       0,
       {kObjects, "DELETE /b/d%2f", "DELETE /b/d%2fa"},
       "Done. Deleted 2 objects."},
      {"ls, the folder's own marker key and a folder of an empty name",
       Command_ls,
       {"ls", "b/d/"},
       {Fixed("200 OK",
              ObjectsPage(Object("<Key>d/</Key>") + Object("<Key>d/a</Key>") + Folder("d//")))},
       0,
       {kObjects},
       "2 Files (2B)"},
      {"rmupl of the bucket, an upload at its top level",
       Command_rmupl,
       {"rmupl", "b"},
       {Fixed("200 OK",
              UploadsPage("<Upload><Key>a</Key><UploadId>u0</UploadId></Upload>" + Folder("d/"))),
        Fixed("204 No Content"), Fixed("200 OK", UploadsPage(Folder("d/")))},
       0,
       {"GET /b/?uploads&delimiter=%2F", "DELETE /b/a?uploadId=u0",
        "GET /b/?uploads&delimiter=%2F"},
       "Found 0 in-progress multipart upload(s) in b"},
  };
  for (const Case& c : cases) Check(c);
}

// A marker is the service's to spell (moto's is a hash): it goes back as it
// came. A next page that lists again what a page before listed (a service
// acting on each request would delete it twice), or an entry before the
// last one listed, is refused before any of it is shown or acted on, and
// nothing is acted on: the listing does not end.
TEST_F(ListingEntriesCommands, NextPageListingAnEntryAgainIsRefused) {
  // A marker the service spells as a token; the next request must carry it verbatim as marker= or
  // key-marker=.
  const std::string hash = "9a22796aad83ae456a870d216d499ab2";
  const std::string at_hash = "<NextMarker>" + hash + "</NextMarker>";
  const std::string ids_at_hash = "<NextKeyMarker>" + hash + "</NextKeyMarker>";
  const std::string keys = Object("<Key>d/a</Key>") + Object("<Key>d/b</Key>");
  const std::string u1 = "<Upload><Key>d/a</Key><UploadId>u1</UploadId></Upload>";
  const std::string u2 = "<Upload><Key>d/b</Key><UploadId>u2</UploadId></Upload>";
  // DELETE answers are scripted although none is expected, so a command that acted on a page would
  // send a DELETE that the expected requests do not hold.
  const loopback::Reply deleted = Fixed("204 No Content");
  // The start of the refusal of a page that repeats an entry or goes back; each case adds the
  // entry and why.
  const std::string goes_back =
      "file_err:1359 - The service sent a listing page that does not go on from the page before: "
      "it lists ";
  // Traces: after a first page ending at d/b, a page listing d/b again is refused as 'again'. A
  // page listing d/a0 is refused as not after d/b, and one with the folder d/r/ as not after the
  // folder d/s/. The versions and uploads pages repeat the last entry, v2 or u2. The next versions
  // request puts &versions last, after the markers.
  const Case cases[] = {
      {"del, a token NextMarker and the key before it again",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK", Continued(ObjectsPage(keys), at_hash)),
        Fixed("200 OK", ObjectsPage(Object("<Key>d/b</Key>") + Object("<Key>d/c</Key>"))), deleted,
        deleted, deleted, deleted},
       1,
       {kObjects, kObjects + "&marker=" + hash},
       goes_back + "the key 'd/b' again."},
      {"ls, a token NextMarker and a key before the last",
       Command_ls,
       {"ls", "b/d/"},
       {Fixed("200 OK", Continued(ObjectsPage(keys), at_hash)),
        Fixed("200 OK", ObjectsPage(Object("<Key>d/a0</Key>")))},
       1,
       {kObjects, kObjects + "&marker=" + hash},
       goes_back + "the key 'd/a0', which does not come after 'd/b'."},
      {"ls, a token NextMarker and a folder before the last",
       Command_ls,
       {"ls", "b/d/"},
       {Fixed("200 OK", Continued(ObjectsPage(Object("<Key>d/a</Key>") + Folder("d/s/")), at_hash)),
        Fixed("200 OK", ObjectsPage(Folder("d/r/")))},
       1,
       {kObjects, kObjects + "&marker=" + hash},
       goes_back + "the folder 'd/r/', which does not come after 'd/s/'."},
      {"del -inclversions, token markers and a version again",
       Command_del,
       {"del", "b/d/*", "-inclversions", "-noconfirm"},
       {Fixed("200 OK", Continued(VersionsPage(Version("<Key>d/a</Key><VersionId>v1</VersionId>") +
                                               Version("<Key>d/b</Key><VersionId>v2</VersionId>")),
                                  ids_at_hash + "<NextVersionIdMarker>Zm9v</NextVersionIdMarker>")),
        Fixed("200 OK", VersionsPage(Version("<Key>d/b</Key><VersionId>v2</VersionId>"))), deleted,
        deleted, deleted},
       1,
       {kVersions, kObjects + "&key-marker=" + hash + "&version-id-marker=Zm9v&versions"},
       goes_back + "version 'v2' of 'd/b' again."},
      {"rmupl, token markers and an upload again",
       Command_rmupl,
       {"rmupl", "b/d/"},
       {Fixed("200 OK", Continued(UploadsPage(u1 + u2),
                                  ids_at_hash + "<NextUploadIdMarker>Zm9v</NextUploadIdMarker>")),
        Fixed("200 OK", UploadsPage(u2)), deleted, deleted},
       1,
       {kUploads, kUploads + "&key-marker=" + hash + "&upload-id-marker=Zm9v"},
       goes_back + "upload 'u2' of 'd/b' again."},
  };
  for (const Case& c : cases) {
    Check(c);
    // Nothing of the refused page is shown (sizes, upload ids) or acted on.
    const std::string shown = Without(out, c.printed);
    // Parts of the refused pages and of any action: the upload ids, the keys d/c, a0 and r/ that
    // only the second pages hold, and the words of deleting or aborting.
    for (const char* part : {"u1", "u2", "d/c", "a0", "r/", "Deleted", "Removing"}) {
      EXPECT_EQ(shown.find(part), std::string::npos) << c.what << "\n" << out;
    }
  }
}

// Pages as S3 and Ceph RGW send them: the marker at the page's last key, at
// its last folder (the keys rolled into it are not on the page), or at a
// key whose later versions or uploads the next page lists. Each entry is
// acted on once.
TEST_F(ListingEntriesCommands, SoundPagesActedOnOnce) {
  // u2 and u3 are two uploads of one key, d/b, so the page after the markers d/b and u2 may list
  // d/b again with a later id.
  const std::string u1 = "<Upload><Key>d/a</Key><UploadId>u1</UploadId></Upload>";
  const std::string u2 = "<Upload><Key>d/b</Key><UploadId>u2</UploadId></Upload>";
  const std::string u3 = "<Upload><Key>d/b</Key><UploadId>u3</UploadId></Upload>";
  const loopback::Reply deleted = Fixed("204 No Content");
  // The first uploads page, truncated at key d/b and upload id u2, which the next request,
  // next_uploads, sends back.
  const loopback::Reply first_uploads =
      Fixed("200 OK", Continued(UploadsPage(u1 + u2),
                                "<NextKeyMarker>d/b</NextKeyMarker>"
                                "<NextUploadIdMarker>u2</NextUploadIdMarker>"));
  const std::string next_uploads = kUploads + "&key-marker=d%2fb&upload-id-marker=u2";
  // Traces: a marker at the folder d/s/ is sent as marker=d%2fs%2f, and d/t then counts as coming
  // after it. Versions resume at key d/b, id v2, and v3 of d/b is new. The expected order shows
  // each listing read through before its first DELETE. rmupl lists once more after aborting and
  // gets an empty page.
  const Case cases[] = {
      {"del, a folder as the marker",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK", Continued(ObjectsPage(Object("<Key>d/a</Key>") + Folder("d/s/")),
                                  "<NextMarker>d/s/</NextMarker>")),
        Fixed("200 OK", ObjectsPage(Object("<Key>d/t</Key>"))), deleted, deleted},
       0,
       {kObjects, kObjects + "&marker=d%2fs%2f", "DELETE /b/d%2fa", "DELETE /b/d%2ft"},
       "Done. Deleted 2 objects."},
      {"del -inclversions, later versions of the marker's key",
       Command_del,
       {"del", "b/d/*", "-inclversions", "-noconfirm"},
       {Fixed("200 OK", Continued(VersionsPage(Version("<Key>d/a</Key><VersionId>v1</VersionId>") +
                                               Version("<Key>d/b</Key><VersionId>v2</VersionId>")),
                                  "<NextKeyMarker>d/b</NextKeyMarker><NextVersionIdMarker>v2"
                                  "</NextVersionIdMarker>")),
        Fixed("200 OK", VersionsPage(Version("<Key>d/b</Key><VersionId>v3</VersionId>"))), deleted,
        deleted, deleted},
       0,
       {kVersions, kObjects + "&key-marker=d%2fb&version-id-marker=v2&versions",
        "DELETE /b/d%2fa?versionId=v1", "DELETE /b/d%2fb?versionId=v2",
        "DELETE /b/d%2fb?versionId=v3"},
       "Done. Deleted 3 objects."},
      {"rmupl, later uploads of the marker's key",
       Command_rmupl,
       {"rmupl", "b/d/"},
       {first_uploads, Fixed("200 OK", UploadsPage(u3)), deleted, deleted, deleted,
        Fixed("200 OK", UploadsPage(""))},
       0,
       {kUploads, next_uploads, "DELETE /b/d%2fa?uploadId=u1", "DELETE /b/d%2fb?uploadId=u2",
        "DELETE /b/d%2fb?uploadId=u3", kUploads},
       "Found 3 in-progress multipart upload(s) in b/d"},
  };
  for (const Case& c : cases) Check(c);
}

// The program never asks for an encoding of the keys: a page that gives
// them encoded (EncodingType url: "d/a+b.txt" for "d/a b.txt") is no answer
// to its request, and is refused before anything of it is shown or acted
// on. A page whose EncodingType is empty gives its keys as they are.
TEST_F(ListingEntriesCommands, PageOfEncodedKeysIsRefused) {
  // The url EncodingType, placed in each page before its entries.
  const std::string encoded = "<EncodingType>url</EncodingType>";
  const std::string refused =
      kRefused + "it lists its keys encoded as 'url' (EncodingType), which was not asked for.";
  // One page of each listing kind, each naming the key d/a+b.txt under url encoding.
  const std::string objects = ObjectsPage(encoded + Object("<Key>d/a+b.txt</Key>"));
  const std::string versions =
      VersionsPage(encoded + Version("<Key>d/a+b.txt</Key><VersionId>v1</VersionId>"));
  const std::string uploads =
      UploadsPage(encoded + "<Upload><Key>d/a+b.txt</Key><UploadId>u1</UploadId></Upload>");
  // Each command fails with the refusal, a line of its own, after the
  // listing's own request.
  const auto refusal = [&](const char* what, LoopbackCommand command, CommandArgs args,
                           const std::string& page, const std::string& listing,
                           const std::string& shown) {
    // shown is the name the command puts before its refusal: the mask or folder typed, or the
    // bucket b for rmupl and lsupl.
    return Case{what,
                command,
                std::move(args),
                {Fixed("200 OK", page)},
                1,
                {listing},
                shown + ": " + refused + "\n"};
  };
  // The last case keeps an empty EncodingType, so the key is taken as it is, and the + and the dot
  // go out as %2b and %2e.
  const Case cases[] = {
      refusal("del", Command_del, {"del", "b/d/*", "-noconfirm"}, objects, kObjects, "b/d/*"),
      refusal("ls", Command_ls, {"ls", "b/d/"}, objects, kObjects, "b/d/"),
      refusal("setmeta", Command_setmeta, {"setmeta", "b/d/*", "-meta:x-amz-meta-color:blue"},
              objects, kObjects, "b/d/*"),
      refusal("del -inclversions", Command_del, {"del", "b/d/*", "-inclversions", "-noconfirm"},
              versions, kVersions, "b/d/*"),
      refusal("rmupl", Command_rmupl, {"rmupl", "b/d/"}, uploads, kUploads, "b"),
      refusal("lsupl", Command_lsupl, {"lsupl", "b/d/"}, uploads, kUploads, "b"),
      {"del, an empty EncodingType",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK", ObjectsPage("<EncodingType/>" + Object("<Key>d/a+b.txt</Key>"))),
        Fixed("204 No Content")},
       0,
       {kObjects, "DELETE /b/d%2fa%2bb%2etxt"},
       "Done. Deleted 1 object."},
  };
  for (const Case& c : cases) {
    Check(c);
    // For failures, the refusal must start a line, either at the very start of the output or after
    // a newline, and a+b may appear nowhere but in it.
    if (c.status != 0) {
      const size_t line = out.find(c.printed);
      EXPECT_TRUE(line == 0 || (line != std::string::npos && out[line - 1] == '\n')) << c.what;
      EXPECT_EQ(Without(out, c.printed).find("a+b"), std::string::npos) << c.what << "\n" << out;
    }
  }
}

// Entries under a prefix bound to S3's namespace are the page's entries,
// whether the page's own element carries the prefix too or is in the
// default namespace. A page under another namespace, or in UTF-16, is
// refused: never an empty folder.
TEST_F(ListingEntriesCommands, PrefixedPageReadLikeAnyOther) {
  // The S3 namespace URI, which the pages bind as the default namespace, as the prefix s3, or
  // both.
  const std::string s3 = "http://s3.amazonaws.com/doc/2006-03-01/";
  // Builds a page from a given root element name and namespace declarations. Every child is
  // written with the s3 prefix, and the page holds one key, d/a.txt, of five bytes.
  const auto page = [&](const std::string& root, const std::string& declarations) {
    return "<" + root + declarations +
           "><s3:Name>b</s3:Name><s3:IsTruncated>false"
           "</s3:IsTruncated><s3:Contents><s3:Key>d/a.txt</s3:Key><s3:ETag>&quot;e&quot;"
           "</s3:ETag><s3:Size>5</s3:Size></s3:Contents></" +
           root + ">";
  };
  // The root is unprefixed in the default S3 namespace, and the children are prefixed s3, bound to
  // the same URI.
  const std::string in_default =
      page("ListBucketResult", " xmlns=\"" + s3 + "\" xmlns:s3=\"" + s3 + "\"");
  // The root and the children are all prefixed s3, with no default namespace.
  const std::string prefixed = page("s3:ListBucketResult", " xmlns:s3=\"" + s3 + "\"");
  // The s3 prefix is bound to urn:other, so the children are not S3 elements although the root is;
  // the refusal names s3:Name, the first of them.
  const std::string foreign =
      page("ListBucketResult", " xmlns=\"" + s3 + "\" xmlns:s3=\"urn:other\"");
  // Starts with the byte order mark of little-endian UTF-16, then the page with a UTF-16
  // declaration.
  std::string utf16 = "\xFF\xFE";
  // Each char becomes the char followed by a zero byte, the little-endian UTF-16 form of ASCII
  // text. The braces pick std::string's initializer-list constructor, which gives two chars, not
  // the count-and-char one. The loop walks a std::string, so no trailing NUL is added.
  for (const char c : "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + in_default) {
    utf16 += std::string{c, '\0'};
  }
  // The one DELETE the sound pages must lead to, for the key d/a.txt.
  const std::string deleted = "DELETE /b/d%2fa%2etxt";
  // The in_default and prefixed pages both read as one file of five bytes and lead to one
  // deletion. foreign fails for ls and del alike, and UTF-16 fails with a line naming the folder
  // b/d/.
  const Case cases[] = {
      {"ls, entries prefixed",
       Command_ls,
       {"ls", "b/d/"},
       {Fixed("200 OK", in_default)},
       0,
       {kObjects},
       "1 File (5B)"},
      {"ls, all prefixed",
       Command_ls,
       {"ls", "b/d/"},
       {Fixed("200 OK", prefixed)},
       0,
       {kObjects},
       "1 File (5B)"},
      {"del, entries prefixed",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK", in_default), Fixed("204 No Content")},
       0,
       {kObjects, deleted},
       "Done. Deleted 1 object."},
      {"del, all prefixed",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK", prefixed), Fixed("204 No Content")},
       0,
       {kObjects, deleted},
       "Done. Deleted 1 object."},
      {"ls, another namespace",
       Command_ls,
       {"ls", "b/d/"},
       {Fixed("200 OK", foreign)},
       1,
       {kObjects},
       kRefused + "it names s3:Name in the namespace 'urn:other', which is not the namespace "
                  "of S3 replies."},
      {"del, another namespace",
       Command_del,
       {"del", "b/d/*", "-noconfirm"},
       {Fixed("200 OK", foreign)},
       1,
       {kObjects},
       kRefused + "it names s3:Name in the namespace 'urn:other', which is not the namespace "
                  "of S3 replies."},
      {"ls, UTF-16",
       Command_ls,
       {"ls", "b/d/"},
       {Fixed("200 OK", utf16)},
       1,
       {kObjects},
       "b/d/: " + kRefused + "the service sent UTF-16 text; replies are read as UTF-8."},
  };
  for (const Case& c : cases) Check(c);
}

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
// of an undeclared namespace) is refused whole: the command sends nothing
// after it (no request on the bucket itself, no second DELETE of one key),
// fails with what came back and tells of nothing done. What is whole is
// acted on exactly, keys of blanks and of characters XML does not allow
// included.

namespace {

using loopback::Fixed;

using Case = LoopbackCommandCase;

struct ListingEntriesCommands : CommandOnLoopback {};

const std::string kRefused = "file_err:1465 - The reply could not be read: ";
const std::string kObjects = "GET /b/?prefix=d%2f&delimiter=%2F";
const std::string kVersions = kObjects + "&versions";
const std::string kUploads = "GET /b/?uploads&delimiter=%2F";

std::string ObjectsPage(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult "
         "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Name>b</Name><IsTruncated>false"
         "</IsTruncated>" +
         entries + "</ListBucketResult>";
}

std::string Object(const std::string& key_element, const std::string& size = "1") {
  return "<Contents>" + key_element + "<ETag>&quot;e&quot;</ETag><Size>" + size +
         "</Size></Contents>";
}

std::string VersionsPage(const std::string& entries) {
  return "<ListVersionsResult><Name>b</Name><IsTruncated>false</IsTruncated>" + entries +
         "</ListVersionsResult>";
}

std::string Version(const std::string& fields, const char* element = "Version") {
  return std::string("<") + element + ">" + fields + "<IsLatest>true</IsLatest><Size>1</Size></" +
         element + ">";
}

std::string UploadsPage(const std::string& entries) {
  return "<ListMultipartUploadsResult><Bucket>b</Bucket><IsTruncated>false</IsTruncated>" +
         entries + "</ListMultipartUploadsResult>";
}

std::string WithTruncation(std::string page, const std::string& flag) {
  const std::string written = "<IsTruncated>true</IsTruncated>";
  return page.replace(page.find(written), written.size(),
                      "<IsTruncated>" + flag + "</IsTruncated>");
}

std::string Without(std::string text, const std::string& part) {
  const size_t at = text.find(part);
  return at == std::string::npos ? text : text.erase(at, part.size());
}

struct BrokenPage {
  const char* what;
  std::string page;
  std::string text;
};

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
};

}  // namespace

// ListBucketResult -> del, setacl, setmeta, restore and ls over a mask.
TEST_F(ListingEntriesCommands, ObjectPageNotActedOnAsNamedIsRefused) {
  const CommandArgs commands[] = {
      {"del", "b/d/*", "-noconfirm"},
      {"setacl", "b/d/*", "-cacl:public-read"},
      {"setmeta", "b/d/*", "-meta:x-amz-meta-color:blue"},
      {"restore", "b/d/*", "-days:1", "-noconfirm"},
      {"ls", "b/d/"},
  };
  const LoopbackCommand runs[] = {Command_del, Command_setacl, Command_setmeta, Command_restore,
                                  Command_ls};
  for (const BrokenPage& page : kBrokenObjectPages) {
    for (size_t i = 0; i < std::size(commands); ++i) {
      const std::string what = commands[i][0] + ", " + page.what;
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
  };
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
  const std::string upload = "<Upload><Key>d/a</Key><UploadId>u1</UploadId></Upload>";
  const BrokenPage pages[] = {
      {"an upload without an id", UploadsPage(upload + "<Upload><Key>d/b</Key></Upload>"),
       "it holds an Upload element without an UploadId."},
      {"an upload with an empty key",
       UploadsPage(upload + "<Upload><Key/><UploadId>u2</UploadId></Upload>"),
       "it holds an Upload element with an empty Key."},
      {"an upload listed twice", UploadsPage(upload + upload),
       "it lists upload 'u1' of 'd/a' twice."},
  };
  const std::pair<LoopbackCommand, CommandArgs> commands[] = {{Command_lsupl, {"lsupl", "b/"}},
                                                              {Command_rmupl, {"rmupl", "b"}}};
  for (const BrokenPage& page : pages) {
    for (const auto& [command, args] : commands) {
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

// Keys that are keys: blanks, U+FFFE and U+FFFF as the service writes them,
// the same key in two versions; a truncation flag written "1". Each is
// acted on once, by its exact bytes.
TEST_F(ListingEntriesCommands, EveryNamedEntryActedOnExactlyOnce) {
  const std::string fffe = "d/\xEF\xBF\xBE";
  const std::string ffff = "d/x\xEF\xBF\xBF";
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
  };
  for (const Case& c : cases) Check(c);
}

// Entries under a prefix bound to S3's namespace are the page's entries,
// whether the page's own element carries the prefix too or is in the
// default namespace. A page under another namespace, or in UTF-16, is
// refused: never an empty folder.
TEST_F(ListingEntriesCommands, PrefixedPageReadLikeAnyOther) {
  const std::string s3 = "http://s3.amazonaws.com/doc/2006-03-01/";
  const auto page = [&](const std::string& root, const std::string& declarations) {
    return "<" + root + declarations +
           "><s3:Name>b</s3:Name><s3:IsTruncated>false"
           "</s3:IsTruncated><s3:Contents><s3:Key>d/a.txt</s3:Key><s3:ETag>&quot;e&quot;"
           "</s3:ETag><s3:Size>5</s3:Size></s3:Contents></" +
           root + ">";
  };
  const std::string in_default =
      page("ListBucketResult", " xmlns=\"" + s3 + "\" xmlns:s3=\"" + s3 + "\"");
  const std::string prefixed = page("s3:ListBucketResult", " xmlns:s3=\"" + s3 + "\"");
  const std::string foreign =
      page("ListBucketResult", " xmlns=\"" + s3 + "\" xmlns:s3=\"urn:other\"");
  std::string utf16 = "\xFF\xFE";
  for (const char c : "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + in_default) {
    utf16 += std::string{c, '\0'};
  }
  const std::string deleted = "DELETE /b/d%2fa%2etxt";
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

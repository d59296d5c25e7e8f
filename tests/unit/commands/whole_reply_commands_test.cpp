#include <gtest/gtest.h>

#include "commands/del.hpp"
#include "commands/ls.hpp"
#include "commands/setmeta.hpp"
#include "unit/commands/command_on_loopback.hpp"

// A listing that is not one whole document, or a HEAD reply whose header
// block holds what no header may: the command fails with status 1 and sends
// nothing built from the reply (no DELETE of a key the server never named,
// no copy carrying an injected header).

namespace {

using loopback::Fixed;

using Case = LoopbackCommandCase;

struct WholeReplyCommands : CommandOnLoopback {};

const std::string kListingQuery = "GET /b/?prefix=d%2f&delimiter=%2F";
const std::string kRefused = "file_err:1465 - The reply could not be read: ";

// A page listing d/a, then what the case puts in.
std::string Page(const std::string& inside, const std::string& after = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult><Name>b</Name>" + inside +
         "<Contents><Key>d/a</Key><Size>1</Size></Contents></ListBucketResult>" + after;
}

struct BrokenPage {
  const char* what;
  std::string page;
  std::string text;
};

const BrokenPage kBrokenPages[] = {
    {"an entity XML does not define",
     Page("<IsTruncated>false</IsTruncated><Contents><Key>d/&nope;</Key></Contents>"),
     "it refers to the entity &nope;, which XML does not define."},
    {"a document type with its own entities",
     "<!DOCTYPE ListBucketResult [<!ENTITY big \"x\">]>" +
         Page("<IsTruncated>false</IsTruncated><Contents><Key>d/&big;&big;</Key></Contents>"),
     "it declares a document type (<!DOCTYPE>), which no reply of the service does."},
    {"a second document element",
     Page("<IsTruncated>false</IsTruncated>",
          "<ListBucketResult><Contents><Key>d/z</Key></Contents></ListBucketResult>"),
     "it holds a second element after its document element."},
    {"text after the document element", Page("<IsTruncated>false</IsTruncated>", "d/z"),
     "it holds text after its document element."},
    {"a truncation flag neither true nor false", Page("<IsTruncated>maybe</IsTruncated>"),
     "its IsTruncated is 'maybe', which is neither true nor false."},
    {"a repeated truncation flag",
     Page("<IsTruncated>false</IsTruncated><IsTruncated>true</IsTruncated>"),
     "it holds more than one IsTruncated in its ListBucketResult element."},
    {"an end tag that closes another element",
     Page("<IsTruncated>false</IsTruncated><Contents><Key>d/b</Kex></Contents>"),
     "the service sent text that is not XML instead of a ListBucketResult document."},
};

}  // namespace

// Listing -> ls and del.
TEST_F(WholeReplyCommands, ListingNotOneWholeDocument) {
  for (const BrokenPage& page : kBrokenPages) {
    const std::string text = page.text.find("the service") == 0 ? page.text : kRefused + page.text;
    Check({page.what,
           Command_ls,
           {"ls", "b/d/"},
           {Fixed("200 OK", page.page)},
           1,
           {kListingQuery},
           text});
    EXPECT_EQ(out.find("Files"), std::string::npos) << page.what << "\n" << out;
    Check({page.what,
           Command_del,
           {"del", "b/d/*", "-noconfirm"},
           {Fixed("200 OK", page.page)},
           1,
           {kListingQuery},
           text});
  }
}

// What is whole is still acted on: a key with XML's own entities, comments
// and an instruction after the document element.
TEST_F(WholeReplyCommands, WholeListingStillActedOn) {
  const std::string page = Page(
      "<IsTruncated>false</IsTruncated><Contents><Key>d/x&amp;y&#233;</Key><Size>1</Size>"
      "</Contents>",
      "\n<!-- served -->\n<?trace id?>\n");
  Check({"ls", Command_ls, {"ls", "b/d/"}, {Fixed("200 OK", page)}, 0, {kListingQuery}, "2 Files"});
  EXPECT_NE(out.find("x&y\xC3\xA9 1B"), std::string::npos) << out;
  Check({"del",
         Command_del,
         {"del", "b/d/*", "-noconfirm"},
         {Fixed("200 OK", page), Fixed("204 No Content"), Fixed("204 No Content")},
         0,
         {kListingQuery, "DELETE /b/d%2fx%26y%c3%a9", "DELETE /b/d%2fa"},
         ""});
}

// HEAD -> setmeta: the copy would carry the HEAD reply's headers.
TEST_F(WholeReplyCommands, HeadHeaderBlockNotWhole) {
  const CommandArgs setmeta = {"setmeta", "b/k", "-meta:x-amz-meta-color:blue"};
  const struct {
    const char* what;
    std::string headers;
    std::string text;
  } cases[] = {
      {"a bare CR in a value", "x-amz-meta-a: 1\rx-amz-meta-inj: 2\r\n",
       "com_err:23 - The reply's header x-amz-meta-a holds a CR character inside its value."},
      {"a NUL in a value", std::string("x-amz-meta-a: 1\0x\r\n", 19),
       "com_err:8 - The reply's header block holds a line with a NUL character inside it."},
      {"a bare CR in a name", "x-amz-meta-a\r: 1\r\n",
       "com_err:43 - The reply's header block holds a line that is not a header."},
      {"a folded line", "x-amz-meta-a: 1\r\n x-amz-meta-inj: 2\r\n",
       "com_err:23 - The reply's header block holds a folded line, which HTTP/1.1 no longer "
       "allows."},
      {"a header block past the bound", "x-big: " + std::string(300 << 10, 'h') + "\r\n",
       "com_err:27 - The reply's header block is larger than 102400 bytes."},
  };
  for (const auto& c : cases) {
    Check({c.what,
           Command_setmeta,
           setmeta,
           {Fixed("200 OK", "", "ETag: \"e\"\r\n" + c.headers)},
           1,
           {"HEAD /b/k"},
           "b/k: " + c.text});
  }
}

// HEAD -> setmeta: a header a whole reply may hold but no request may send
// (a control character in a value, a name that is no token) is not copied
// into the copy's request: only the HEAD goes out.
TEST_F(WholeReplyCommands, HeadHeaderNotSentAgain) {
  const struct {
    const char* what;
    std::string headers;
    std::string text;
  } cases[] = {
      {"control characters in a value", "x-amz-meta-a: 1\x01\x1b[31m2\r\n",
       "holds the control character U+0001 in its value"},
      {"DEL in a value", "x-amz-meta-a: 1\x7f\r\n",
       "holds the control character U+007F in its value"},
      {"a blank in a name", "x-amz-meta-a b: 1\r\n", "holds a blank in its name"},
  };
  for (const auto& c : cases) {
    const std::string name = c.headers.substr(0, c.headers.find(':'));
    Check({c.what,
           Command_setmeta,
           {"setmeta", "b/k", "-meta:x-amz-meta-color:blue"},
           {Fixed("200 OK", "", "ETag: \"e\"\r\n" + c.headers)},
           1,
           {"HEAD /b/k"},
           "b/k: file_err:87 - The request's header " + name + " " + c.text +
               ": nothing was sent.\n"});
  }
}

// A typed value no header line can carry: nothing is sent at all.
TEST_F(WholeReplyCommands, TypedMetaValueWithControlRefused) {
  const struct {
    const char* what;
    std::string entry;
    std::string printed;
  } cases[] = {
      {"CR in a -meta value", "x-amz-meta-a:1\rx-amz-meta-inj: 2",
       "-meta entry \"x-amz-meta-a:1\\x0dx-amz-meta-inj: 2\" holds a CR character in its value; "
       "nothing changed."},
      {"ESC in a -meta value", "x-amz-meta-a:1\x1b[31m2",
       "-meta entry \"x-amz-meta-a:1\\x1b[31m2\" holds the control character U+001B in its "
       "value; nothing changed."},
  };
  for (const auto& c : cases) {
    Check({c.what, Command_setmeta, {"setmeta", "b/k", "-meta:" + c.entry}, {}, 1, {}, c.printed});
  }
}

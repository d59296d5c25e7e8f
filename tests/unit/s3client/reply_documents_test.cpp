#include <gtest/gtest.h>

#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "loopback_client.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/upload_part_request.hpp"
#include "upload/multipart_start.hpp"
#include "upload/put_object.hpp"

// A successful reply that a request builds on must be the document it asks
// for, with keys and sizes the program can act on; anything else fails the
// request with what came back, and nothing of it is used.

namespace {

using loopback::Fixed;

// The requests that read a document, each returning what it read.
std::list<AWS_S3_Object> Listed(AWS& c, AWS_RESULT_DATA& r, uint32_t flags,
                                const std::string& prefix = "", const std::string& delimiter = "") {
  AWS_S3_Bucket bucket("b");
  c.ListObjects(bucket, r, prefix, delimiter, "", flags, nullptr, nullptr, nullptr, nullptr,
                nullptr, "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return bucket.entries;
}

AWS_S3_Uploads Uploads(AWS& c, AWS_RESULT_DATA& r) {
  AWS_S3_Uploads uploads;
  c.ListMultipartUploads("b", "", "", 0, "", uploads, r);
  return uploads;
}

std::vector<UPLOAD_PART> Parts(AWS& c, AWS_RESULT_DATA& r) {
  AWS_IO io;
  std::vector<UPLOAD_PART> parts;
  c.ListParts("b", "k", "U", parts, io);
  r = io.result_data;
  return parts;
}

std::list<AWS_S3_Bucket> Buckets(AWS& c, AWS_RESULT_DATA& r) {
  std::list<AWS_S3_Bucket> buckets;
  c.ListBuckets(buckets, r);
  return buckets;
}

std::string StartedUploadId(AWS& c, AWS_RESULT_DATA& r) {
  AWS_IO io;
  std::string duplicated;
  const std::string id = InitiateMultipartUpload(c, "b", "k", "", "", "", {}, "/tmp/none", nullptr,
                                                 duplicated, "", 0, nullptr, io);
  r = io.result_data;
  return id;
}

// One request that reads a document; what it read is empty after a refusal.
struct Reader {
  const char* root;
  std::function<bool(AWS&, AWS_RESULT_DATA&)> read;  // true when nothing was read
};

struct ReplyDocuments : LoopbackClient {
  // Serves one page of `root` holding `entries` to `read`, and checks that
  // the page was read (`text` empty) or refused with the text, nothing read.
  void ExpectPage(const std::string& root, const std::string& entries, const std::string& text,
                  const std::function<bool(AWS&, AWS_RESULT_DATA&)>& read) {
    loopback::Server server({Fixed(
        "200 OK", "<" + root + "><IsTruncated>false</IsTruncated>" + entries + "</" + root + ">")});
    Use(server);
    AWS_RESULT_DATA result;
    const bool nothing_read = read(client, result);
    if (text.empty()) {
      EXPECT_FALSE(nothing_read) << entries;
      EXPECT_TRUE(result.RequestSuccess()) << entries << " " << result.GetErrorText();
    } else {
      EXPECT_TRUE(nothing_read) << entries;
      EXPECT_EQ(result.GetErrorText(), "file_err:1465 - The reply could not be read: " + text);
    }
  }
};

const Reader kReaders[] = {
    {"ListBucketResult",
     [](AWS& c, AWS_RESULT_DATA& r) { return Listed(c, r, 0, "", "%2F").empty(); }},
    {"ListVersionsResult",
     [](AWS& c, AWS_RESULT_DATA& r) { return Listed(c, r, LIST_VERSIONS).empty(); }},
    {"ListMultipartUploadsResult",
     [](AWS& c, AWS_RESULT_DATA& r) { return Uploads(c, r).empty(); }},
    {"ListPartsResult", [](AWS& c, AWS_RESULT_DATA& r) { return Parts(c, r).empty(); }},
    {"ListAllMyBucketsResult", [](AWS& c, AWS_RESULT_DATA& r) { return Buckets(c, r).empty(); }},
    {"AccessControlPolicy",
     [](AWS& c, AWS_RESULT_DATA& r) {
       return c.GetObjectACL("b", "k", "", nullptr, r).Key.empty();
     }},
    {"InitiateMultipartUploadResult",
     [](AWS& c, AWS_RESULT_DATA& r) { return StartedUploadId(c, r).empty(); }},
};

std::string Refusal(const std::string& what, const std::string& root) {
  const bool vowel = std::string("AEIOU").find(root[0]) != std::string::npos;
  return "file_err:1465 - The reply could not be read: the service sent " + what + " instead of " +
         (vowel ? "an " : "a ") + root + " document.";
}

// The entries of listing pages, and a page of `root` holding them.
std::string Key(const std::string& key) {
  return "<Contents><Key>" + key + "</Key></Contents>";
}

std::string Folder(const std::string& prefix) {
  return "<CommonPrefixes><Prefix>" + prefix + "</Prefix></CommonPrefixes>";
}

std::string Version(const std::string& key, const std::string& id) {
  return "<Version><Key>" + key + "</Key><VersionId>" + id + "</VersionId></Version>";
}

std::string Upload(const std::string& key, const std::string& id) {
  return "<Upload><Key>" + key + "</Key><UploadId>" + id + "</UploadId></Upload>";
}

std::string Part(int number) {
  return "<Part><PartNumber>" + std::to_string(number) + "</PartNumber></Part>";
}

std::string Page(const std::string& root, bool truncated, const std::string& content) {
  return "<" + root + "><IsTruncated>" + (truncated ? "true" : "false") + "</IsTruncated>" +
         content + "</" + root + ">";
}

}  // namespace

TEST_F(ReplyDocuments, AnythingButTheDocumentAskedForFails) {
  const struct {
    std::string body;
    std::string what;  // "" : the root named, in a document of another kind
  } bodies[] = {
      {"", "an empty reply"},
      {" \r\n", "an empty reply"},
      {"<ListBucketResult><IsTruncated>false", "text that is not XML"},
      {"Service Unavailable", "text that is not XML"},
      {"<Error><Code>InternalError</Code><Message>m</Message></Error>",
       "an Error document (InternalError - m)"},
      {"<CopyObjectResult/>", "a CopyObjectResult document"},
      {"<ListBucketResult/>", "a ListBucketResult document"},
  };
  client.SetRetry(0, 0, nullptr);
  for (const Reader& reader : kReaders) {
    for (const auto& body : bodies) {
      if (body.what == std::string("a ") + reader.root + " document") continue;
      loopback::Server server({Fixed("200 OK", body.body)});
      Use(server);
      AWS_RESULT_DATA result;
      EXPECT_TRUE(reader.read(client, result)) << reader.root << " " << body.body;
      EXPECT_TRUE(result.RequestFailure()) << reader.root << " " << body.body;
      EXPECT_EQ(result.GetErrorText(), Refusal(body.what, reader.root)) << body.body;
      EXPECT_EQ(server.Requests().size(), 1u) << reader.root << " " << body.body;
    }
  }
}

// A key the requests would carry only up to its NUL (no XML document can
// name that character, so the page is not one), or a size no object can
// have: the page is refused before any of it is used.
TEST_F(ReplyDocuments, ListedKeysAndSizesTheProgramCannotActOn) {
  const std::string big = "18446744073709551615";
  const struct {
    std::string page;
    std::string text;
  } cases[] = {
      {ListPage({"keys/good", "keys/null&#0;tail"}),
       "it holds the character reference &#0;, which names no character XML allows."},
      {ListPage({"a"}, {"dir&#0;/"}),
       "it holds the character reference &#0;, which names no character XML allows."},
      {ListPage({"a"}, {}, true, "a&#0;z"),
       "it holds the character reference &#0;, which names no character XML allows."},
      {ListPage({"a", "huge"}, {}, false, "", {1, 5497558138881}),
       "it gives 'huge' a size of 5497558138881 bytes, which no object can have (at most 5 TiB)."},
      {ListPage({"a", "huge"}, {}, false, "", {1, 18446744073709551615ULL}),
       "it gives 'huge' a size of " + big + " bytes, which no object can have (at most 5 TiB)."},
      {"<ListBucketResult><Contents><Key>neg</Key><Size>-7</Size></Contents></ListBucketResult>",
       "it gives 'neg' a size of -7 bytes, which no object can have (at most 5 TiB)."},
      {"<ListMultipartUploadsResult><Upload><Key>u&#0;v</Key><UploadId>1</UploadId></Upload>"
       "</ListMultipartUploadsResult>",
       "it holds the character reference &#0;, which names no character XML allows."},
      {"<ListMultipartUploadsResult><IsTruncated>true</IsTruncated><NextKeyMarker>k"
       "</NextKeyMarker><NextUploadIdMarker>u&#0;v</NextUploadIdMarker>"
       "</ListMultipartUploadsResult>",
       "it holds the character reference &#0;, which names no character XML allows."},
  };
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", c.page)});
    Use(server);
    AWS_RESULT_DATA result;
    const bool uploads = c.page.find("<ListMultipartUploadsResult>") == 0;
    EXPECT_TRUE(kReaders[uploads ? 2 : 0].read(client, result)) << c.text;
    EXPECT_EQ(result.GetErrorText(), "file_err:1465 - The reply could not be read: " + c.text);
  }
  // The largest size an object can have is read as it is.
  loopback::Server server({Fixed("200 OK", ListPage({"a"}, {}, false, "", {kMaxObjectBytes}))});
  Use(server);
  AWS_S3_Bucket bucket("b");
  AWS_RESULT_DATA result;
  uint64_t total = 0;
  client.ListObjects(bucket, result, "", "", "", 0, &total, nullptr, nullptr, nullptr, nullptr, "",
                     0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(result.RequestSuccess());
  EXPECT_EQ(total, kMaxObjectBytes);
}

// Each kind of listing page names every entry it lists, once: an entry
// without its name would be acted on as the bucket itself, one listed twice
// would be acted on and counted twice. A key of blanks is a key.
TEST_F(ReplyDocuments, ListedEntriesNamedOnce) {
  const struct {
    size_t reader;  // index in kReaders
    std::string entries;
    std::string text;  // "" when read
  } cases[] = {
      {0, "<Contents><Key/></Contents>", "it holds a Contents element with an empty Key."},
      {0, "<Contents><Size>1</Size></Contents>", "it holds a Contents element without a Key."},
      {0, "<Contents><Key>a</Key></Contents><Contents><Key>a</Key></Contents>",
       "it lists 'a' twice."},
      {0, "<CommonPrefixes/>", "it holds a CommonPrefixes element without a Prefix."},
      {0,
       "<CommonPrefixes><Prefix>x/</Prefix></CommonPrefixes><CommonPrefixes><Prefix>x/"
       "</Prefix></CommonPrefixes>",
       "it lists the folder 'x/' twice."},
      {0,
       "<Contents><Key> </Key></Contents><Contents><Key>  </Key></Contents>"
       "<Contents><Key>x</Key></Contents><CommonPrefixes><Prefix>x/</Prefix></CommonPrefixes>",
       ""},
      {1, "<Version><VersionId>1</VersionId></Version>",
       "it holds a Version element without a Key."},
      {1, "<DeleteMarker><Key/><VersionId>1</VersionId></DeleteMarker>",
       "it holds a DeleteMarker element with an empty Key."},
      {1,
       "<Version><Key>a</Key><VersionId>1</VersionId></Version><DeleteMarker><Key>a</Key>"
       "<VersionId>1</VersionId></DeleteMarker>",
       "it lists version '1' of 'a' twice."},
      {1,
       "<Version><Key>a</Key><VersionId>1</VersionId></Version><Version><Key>a</Key>"
       "<VersionId>2</VersionId></Version>",
       ""},
      {2, "<Upload><UploadId>u</UploadId></Upload>", "it holds an Upload element without a Key."},
      {2, "<Upload><Key>a</Key><UploadId/></Upload>",
       "it holds an Upload element with an empty UploadId."},
      {2,
       "<Upload><Key>a</Key><UploadId>u</UploadId></Upload><Upload><Key>a</Key><UploadId>u"
       "</UploadId></Upload>",
       "it lists upload 'u' of 'a' twice."},
      {3, "<Part><Size>1</Size></Part>", "it holds a Part element without a PartNumber."},
      {3, "<Part><PartNumber>x1</PartNumber></Part>",
       "its PartNumber is 'x1', which is not a decimal number."},
      {3, "<Part><PartNumber>1</PartNumber></Part><Part><PartNumber>01</PartNumber></Part>",
       "it lists part 1 twice."},
      {3, "<Part><PartNumber>1</PartNumber></Part><Part><PartNumber>2</PartNumber></Part>", ""},
  };
  client.SetRetry(0, 0, nullptr);
  for (const auto& c : cases) {
    ExpectPage(kReaders[c.reader].root, c.entries, c.text, kReaders[c.reader].read);
  }
}

// A page of any listing kind that gives its keys encoded (which the program
// never asks for) is refused, in words for what the page lists; an empty
// EncodingType encodes nothing.
TEST_F(ReplyDocuments, PageOfEncodedKeysRefused) {
  const std::string keys = "its keys";
  const std::pair<std::string, std::string> entries[] = {
      {"<Contents><Key>a+b.txt</Key></Contents>", keys},
      {"<Version><Key>a+b.txt</Key><VersionId>v</VersionId></Version>", keys},
      {"<Upload><Key>a+b.txt</Key><UploadId>u</UploadId></Upload>", keys},
      {"<Key>a+b.txt</Key><Part><PartNumber>1</PartNumber></Part>",
       "the parts of an upload whose key it gives"},
  };
  client.SetRetry(0, 0, nullptr);
  for (size_t reader = 0; reader < std::size(entries); ++reader) {
    const Reader& kind = kReaders[reader];
    const auto& [page, what] = entries[reader];
    const std::string refused =
        "it lists " + what + " encoded as 'url' (EncodingType), which was not asked for.";
    ExpectPage(kind.root, "<EncodingType>url</EncodingType>" + page, refused, kind.read);
    ExpectPage(kind.root, page + "<EncodingType> url\n</EncodingType>", refused, kind.read);
    ExpectPage(kind.root, "<EncodingType/>" + page, "", kind.read);
  }
}

// A listing page answers the request that asked for it: keys that start
// with the prefix sent (as typed, before it was encoded for the query) and,
// with a delimiter (read as the query sends it), hold none after the
// prefix; folders one level below the prefix. Anything else refuses the
// page. The folder's own marker key and a folder of an empty name ("a//")
// are inside.
TEST_F(ReplyDocuments, ListedEntriesInsideWhatWasAsked) {
  const auto key = [](const std::string& k) { return "<Contents><Key>" + k + "</Key></Contents>"; };
  const auto folder = [](const std::string& p) {
    return "<CommonPrefixes><Prefix>" + p + "</Prefix></CommonPrefixes>";
  };
  const auto version = [](const std::string& element, const std::string& k) {
    return "<" + element + "><Key>" + k + "</Key><VersionId>v</VersionId></" + element + ">";
  };
  const auto upload = [](const std::string& k) {
    return "<Upload><Key>" + k + "</Key><UploadId>u</UploadId></Upload>";
  };
  const std::string outside = "outside the prefix 'a/' that was asked for.";
  const struct {
    size_t reader;  // index in kReaders: objects, versions or uploads
    std::string prefix;
    std::string delimiter;  // as in the query
    std::string entries;
    std::string text;  // "" when read
  } cases[] = {
      {0, "", "", key("a/b/c") + key("d"), ""},
      {0, "a/", "%2F", key("a/") + key("a/b") + folder("a//") + folder("a/c/"), ""},
      {0, "a/b", "%2F", key("a/b") + key("a/bc") + folder("a/b/"), ""},
      {0, "a b/\xC3\xA9", "%2F", key("a b/\xC3\xA9x"), ""},
      {0, "", "--", key("a-b") + folder("x--") + folder("--"), ""},
      {0, "a/", "%2F", key("a/b") + key("a"), "it lists the key 'a' " + outside},
      {0, "a b/", "%2F", key("a%20b/c"),
       "it lists the key 'a%20b/c' outside the prefix 'a b/' "
       "that was asked for."},
      {0, "", "--", key("a--b"),
       "it lists the key 'a--b', which holds the delimiter '--' that was asked for."},
      {0, "a/", "%2F", folder("b/"), "it lists the folder 'b/' " + outside},
      {0, "a/", "%2F", folder("a/"),
       "it lists the folder 'a/', which does not end at the first delimiter '/' after the "
       "prefix 'a/' that was asked for."},
      {0, "a/", "", key("a/b/c") + folder("a/b/"),
       "it lists the folder 'a/b/' although no delimiter was asked for."},
      {1, "a/", "%2F", version("Version", "a/b") + version("DeleteMarker", "a/"), ""},
      {1, "a/", "%2F", version("Version", "a/b") + version("DeleteMarker", "a/c/d"),
       "it lists version 'v' of 'a/c/d', which holds the delimiter '/' after the prefix 'a/' "
       "that was asked for."},
      {1, "a/", "", version("Version", "b"), "it lists version 'v' of 'b' " + outside},
      {2, "a/", "%2F", upload("a/x") + folder("a/y/"), ""},
      {2, "a/", "%2F", upload("a/x") + upload("b/x"), "it lists upload 'u' of 'b/x' " + outside},
      {2, "", "%2F", upload("x") + folder("a/b/"),
       "it lists the folder 'a/b/', which does not end at the first delimiter '/' that was "
       "asked for."},
  };
  client.SetRetry(0, 0, nullptr);
  for (const auto& c : cases) {
    // The request of the reader's kind, for the prefix and delimiter.
    const auto read = [&c](AWS& client, AWS_RESULT_DATA& result) {
      if (c.reader == 2) {
        AWS_S3_Uploads uploads;
        client.ListMultipartUploads("b", c.prefix, c.delimiter, 0, "", uploads, result);
        return uploads.empty();
      }
      AWS_S3_Bucket bucket("b");
      client.ListObjects(bucket, result, c.prefix, c.delimiter, "",
                         LIST_INCLUDE_FOLDERS | (c.reader == 1 ? LIST_VERSIONS : 0), nullptr,
                         nullptr, nullptr, nullptr, nullptr, "", 0, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr);
      return bucket.entries.empty();
    };
    ExpectPage(kReaders[c.reader].root, c.entries, c.text, read);
  }
}

// A page's next marker is the service's to spell (moto's is a hash of its
// own): it goes back as it came, byte for byte, whatever it sorts against
// the entries of the page, and the next page is read when it goes on from
// those entries.
TEST_F(ReplyDocuments, TheNextMarkerGoesBackAsItCame) {
  const std::string hash = "9a22796aad83ae456a870d216d499ab2";
  const std::string token = "Zm9v/YmFy+Yg==";
  const std::string encoded = "Zm9v%2fYmFy%2bYg%3d%3d";
  const std::string e_acute = "\xC3\xA9";
  const struct {
    size_t reader;  // index in kReaders
    std::string markers;
    std::string entries;
    std::string next_entries;  // of the next page, the last one
    std::string next_target;
  } cases[] = {
      {0, "<NextMarker>" + hash + "</NextMarker>", Key("a") + Key("b") + Folder("a/"), Key("c"),
       "/b/?prefix=&delimiter=%2F&marker=" + hash},
      {0, "<NextMarker>" + token + "</NextMarker>", Key("a"), Key("b"),
       "/b/?prefix=&delimiter=%2F&marker=" + encoded},
      {0, "<NextMarker>z</NextMarker>", Key("a") + Key(e_acute), Key(e_acute + "x"),
       "/b/?prefix=&delimiter=%2F&marker=z"},
      {0, "<NextMarker>a</NextMarker>", Key("a") + Folder("a/"), Key("b"),
       "/b/?prefix=&delimiter=%2F&marker=a"},
      {1,
       "<NextKeyMarker>" + hash + "</NextKeyMarker><NextVersionIdMarker>" + token +
           "</NextVersionIdMarker>",
       Version("a", "v1") + Version("b", "v2"), Version("c", "v3"),
       "/b/?prefix=&key-marker=" + hash + "&version-id-marker=" + encoded + "&versions"},
      {1, "<NextKeyMarker>a</NextKeyMarker><NextVersionIdMarker>v1</NextVersionIdMarker>",
       Version("a", "v1") + Version("b", "v2"), Version("b", "v3"),
       "/b/?prefix=&key-marker=a&version-id-marker=v1&versions"},
      {2,
       "<NextKeyMarker>" + hash + "</NextKeyMarker><NextUploadIdMarker>" + token +
           "</NextUploadIdMarker>",
       Upload("a", "u2") + Upload("b", "u1"), Upload("b", "u3"),
       "/b/?uploads&key-marker=" + hash + "&upload-id-marker=" + encoded},
      {2, "<NextKeyMarker>a</NextKeyMarker><NextUploadIdMarker>u1</NextUploadIdMarker>",
       Upload("a", "u1") + Upload("b", "u2"), Upload("c", "u3"),
       "/b/?uploads&key-marker=a&upload-id-marker=u1"},
      // A part-number marker is a number by the schema of its document.
      {3, "<NextPartNumberMarker>1</NextPartNumberMarker>", Part(9) + Part(10), Part(11),
       "/b/k?uploadId=U&part-number-marker=1"},
  };
  client.SetRetry(0, 0, nullptr);
  for (const auto& c : cases) {
    const std::string root = kReaders[c.reader].root;
    loopback::Server server({Fixed("200 OK", Page(root, true, c.markers + c.entries)),
                             Fixed("200 OK", Page(root, false, c.next_entries))});
    Use(server);
    AWS_RESULT_DATA result;
    EXPECT_FALSE(kReaders[c.reader].read(client, result)) << c.entries;
    EXPECT_TRUE(result.RequestSuccess()) << c.entries << " " << result.GetErrorText();
    const auto requests = server.Requests();
    EXPECT_EQ(requests.size(), 2u) << c.entries;
    EXPECT_EQ(requests.back().target, c.next_target) << c.entries;
  }
}

// A later page that does not go on from the entries of the pages before
// (an entry listed again, or one that comes before the last) shows a
// service starting over: the listing is refused there, as is a truncated
// page after which it would not move on.
TEST_F(ReplyDocuments, APageThatDoesNotGoOnIsRefused) {
  const std::string hash = "<NextMarker>9a22796aad83ae456a870d216d499ab2</NextMarker>";
  const std::string versions_at =
      "<NextKeyMarker>9a22</NextKeyMarker><NextVersionIdMarker>Zm9v</NextVersionIdMarker>";
  const std::string uploads_at =
      "<NextKeyMarker>9a22</NextKeyMarker><NextUploadIdMarker>Zm9v</NextUploadIdMarker>";
  const std::string parts_at = "<NextPartNumberMarker>7</NextPartNumberMarker>";
  const std::string goes_back =
      "file_err:1359 - The service sent a listing page that does not go on from the page "
      "before: it lists ";
  const std::string truncated = "file_err:1359 - The service sent a truncated listing page that ";
  const struct {
    size_t reader;  // index in kReaders
    std::string first;
    std::string next;  // "": none is asked for
    bool next_truncated;
    std::string text;
  } cases[] = {
      {0, hash + Key("a") + Key("b"), Key("b") + Key("c"), false, goes_back + "the key 'b' again."},
      {0, hash + Key("a") + Key("b"), Key("a0"), false,
       goes_back + "the key 'a0', which does not come after 'b'."},
      {0, hash + Key("a") + Folder("c/"), Folder("a/"), false,
       goes_back + "the folder 'a/', which does not come after 'c/'."},
      {1, versions_at + Version("a", "v1") + Version("b", "v2"), Version("b", "v2"), false,
       goes_back + "version 'v2' of 'b' again."},
      {1, versions_at + Version("a", "v1") + Version("b", "v2"), Version("a", "v9"), false,
       goes_back + "version 'v9' of 'a', which does not come after 'b'."},
      {2, uploads_at + Upload("a", "u1") + Upload("b", "u2"), Upload("b", "u2"), false,
       goes_back + "upload 'u2' of 'b' again."},
      {2, uploads_at + Upload("a", "u1") + Upload("b", "u2"), Upload("a", "u9"), false,
       goes_back + "upload 'u9' of 'a', which does not come after 'b'."},
      {3, parts_at + Part(1) + Part(2), Part(2), false, goes_back + "part 2 again."},
      {3, parts_at + Part(1) + Part(2), Part(1), false,
       goes_back + "part 1, which does not come after part 2."},
      // Truncated pages after which the listing would not move on.
      {0, hash + Key("a"), hash, true,
       truncated + "lists nothing new and does not move past '9a22796aad83ae456a870d216d499ab2'."},
      {0, "", "", false, truncated + "names no marker to go on from."},
      {1, versions_at, versions_at, true,
       truncated + "lists nothing new and does not move past '9a22'."},
      {2, uploads_at + Upload("a", "u1"), Upload("b", "u2"), true,
       truncated + "names no marker to go on from."},
      {3, parts_at + Part(1), parts_at, true,
       truncated + "lists nothing new and does not move past '7'."},
  };
  client.SetRetry(0, 0, nullptr);
  for (const auto& c : cases) {
    const std::string root = kReaders[c.reader].root;
    loopback::Server server({Fixed("200 OK", Page(root, true, c.first)),
                             Fixed("200 OK", Page(root, c.next_truncated, c.next))});
    Use(server);
    AWS_RESULT_DATA result;
    kReaders[c.reader].read(client, result);
    EXPECT_EQ(result.GetErrorText(), c.text) << c.first;
    EXPECT_EQ(server.Requests().size(), c.first.empty() ? 1u : 2u) << c.first;
  }
}

TEST_F(ReplyDocuments, HeadSizeNoObjectCanHaveFails) {
  // The length's name in any letter case (a front end may write it so).
  const std::pair<std::string, std::string> rows[] = {
      {"Content-Length", "18446744073709551615"},    {"Content-Length", "5497558138881"},
      {"Content-Length", "99999999999999999999999"}, {"Content-Length", "12abc"},
      {"content-length", "5497558138881"},           {"CONTENT-LENGTH", "12abc"},
  };
  for (const auto& [name, length] : rows) {
    loopback::Server server({[&](const loopback::Request&) {
      return "HTTP/1.1 200 OK\r\n" + name + ": " + length +
             "\r\nConnection: close\r\nETag: \"e\"\r\n\r\n";
    }});
    Use(server);
    AWS_RESULT_DATA result;
    const AWS_S3_Object object = client.HeadObject("b", "k", "", nullptr, result);
    EXPECT_TRUE(object.Key.empty()) << name << ": " << length;
    EXPECT_EQ(result.GetErrorText(),
              "file_err:1465 - The reply could not be read: it gives the object a size of " +
                  length + " bytes, which no object can have (at most 5 TiB).");
  }
}

// Every ID the service hands out goes into a query escaped: none can end the
// query or add a parameter of the server's choosing.
TEST_F(ReplyDocuments, ServerGivenIdsAreEscapedInQueries) {
  const std::string weird = "a&amp;b=c/../x%00y#z";
  const std::string escaped = "a%26b=c/../x%2500y%23z";
  loopback::Server server(
      {Fixed("200 OK", "<InitiateMultipartUploadResult><UploadId>" + weird +
                           "</UploadId></InitiateMultipartUploadResult>"),
       Fixed("200 OK"),
       Fixed("200 OK",
             "<ListPartsResult><IsTruncated>true</IsTruncated><NextPartNumberMarker> 2"
             "</NextPartNumberMarker><Part><PartNumber>1</PartNumber></Part></ListPartsResult>"),
       Fixed("200 OK", "<ListPartsResult><IsTruncated>false</IsTruncated></ListPartsResult>"),
       Fixed("200 OK", "<CompleteMultipartUploadResult/>"), Fixed("204 No Content")});
  Use(server);
  AWS_IO io;
  std::string duplicated;
  const std::string id = InitiateMultipartUpload(client, "b", "k", "", "", "", {}, "/tmp/none",
                                                 nullptr, duplicated, "", 0, nullptr, io);
  EXPECT_EQ(id, "a&b=c/../x%00y#z");
  char path[] = "/tmp/corvantis-part-XXXXXX";
  close(mkstemp(path));
  UPLOAD_PART_REQUEST part;
  part.UploadId = id;
  part.PartNumber = 1;
  part.PartCount = 1;
  PutObject(client, "b", "k", "", "", "", {}, path, false, part, nullptr, duplicated, "", nullptr,
            io);
  unlink(path);
  std::vector<UPLOAD_PART> parts;
  client.ListParts("b", "k", id, parts, io);
  client.CompleteMultipartUpload("b", "k", id, parts, io);
  AWS_S3_Upload upload;
  upload.Key = "k";
  upload.UploadId = id;
  AWS_RESULT_DATA result;
  client.AbortMultipartUpload("b", upload, result);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[1].method, "PUT");
  EXPECT_EQ(requests[1].target, "/b/k?partNumber=1&uploadId=" + escaped);
  EXPECT_EQ(requests[2].target, "/b/k?uploadId=" + escaped);
  EXPECT_EQ(requests[3].target, "/b/k?uploadId=" + escaped + "&part-number-marker=%202");
  EXPECT_EQ(requests[4].target, "/b/k?uploadId=" + escaped);
  EXPECT_EQ(requests[5].method, "DELETE");
  EXPECT_EQ(requests[5].target, "/b/k?uploadId=" + escaped);
}

namespace {

const std::string kS3Namespace = "http://s3.amazonaws.com/doc/2006-03-01/";

// The document with every element named under the prefix, which its
// document element binds to the namespace: "<s3:Contents>".
std::string WithPrefix(const std::string& document, const std::string& prefix,
                       const std::string& space) {
  std::string out;
  bool declared = false;
  for (size_t i = 0; i < document.size(); ++i) {
    out += document[i];
    if (document[i] != '<') continue;
    const bool end_tag = i + 1 < document.size() && document[i + 1] == '/';
    if (end_tag) out += document[++i];
    if (i + 1 >= document.size() || !std::isalpha(static_cast<unsigned char>(document[i + 1]))) {
      continue;
    }
    out += prefix + ":";
    if (end_tag || declared) continue;
    const size_t name_end = document.find_first_of(" />", i + 1);
    out += document.substr(i + 1, name_end - i - 1) + " xmlns:" + prefix + "=\"" + space + "\"";
    i = name_end - 1;
    declared = true;
  }
  return out;
}

std::string Time(const boost::posix_time::ptime& time) {
  return boost::posix_time::to_iso_extended_string(time);
}

// One kind of reply: the reply (its status and its document, in no
// namespace) and what a request reads from it, as a line of text.
struct ReplyKind {
  const char* what;
  const char* status;
  std::string document;
  std::function<std::string(AWS&, AWS_RESULT_DATA&)> read;
  std::string read_text;  // what is read from the document, whatever its form
};

// The entries of a listing of the folder d/, as a line.
std::string ListedText(AWS& c, AWS_RESULT_DATA& r, uint32_t flags) {
  std::string text;
  for (const AWS_S3_Object& e : Listed(c, r, flags, "d/", "%2F")) {
    text += e.Key + (e.folder ? " folder" : "") + " " + std::to_string(e.Size) + " " + e.ETag +
            " " + e.OwnerID + " " + e.StorageClass + " " + e.VersionId +
            (e.IsLatestVersion() ? " latest" : "") + (e.IsDeleteMarker() ? " marker" : "") + ";";
  }
  return text;
}

const ReplyKind kReplyKinds[] = {
    {"objects", "200 OK",
     "<ListBucketResult><Name>b</Name><IsTruncated>false</IsTruncated><Contents><Key>d/a.txt"
     "</Key><ETag>&quot;e1&quot;</ETag><Size>5</Size><Owner><ID>o</ID></Owner><StorageClass>"
     "STANDARD</StorageClass></Contents><CommonPrefixes><Prefix>d/x/</Prefix></CommonPrefixes>"
     "</ListBucketResult>",
     [](AWS& c, AWS_RESULT_DATA& r) { return ListedText(c, r, LIST_INCLUDE_FOLDERS); },
     "d/a.txt 5 e1 o STANDARD ;d/x/ folder 0    ;"},
    {"versions", "200 OK",
     "<ListVersionsResult><Name>b</Name><IsTruncated>false</IsTruncated><Version><Key>d/k"
     "</Key><VersionId>v2</VersionId><IsLatest>true</IsLatest><Size>1</Size></Version>"
     "<DeleteMarker><Key>d/j</Key><VersionId>v1</VersionId><IsLatest>false</IsLatest>"
     "</DeleteMarker></ListVersionsResult>",
     [](AWS& c, AWS_RESULT_DATA& r) { return ListedText(c, r, LIST_VERSIONS); },
     "d/k 1    v2 latest;d/j 0    v1 marker;"},
    {"uploads", "200 OK",
     "<ListMultipartUploadsResult><IsTruncated>false</IsTruncated><Upload><Key>k</Key>"
     "<UploadId>u1</UploadId><Initiator><ID>i</ID></Initiator><Initiated>"
     "2026-01-02T03:04:05.000Z</Initiated></Upload></ListMultipartUploadsResult>",
     [](AWS& c, AWS_RESULT_DATA& r) {
       std::string text;
       for (const AWS_S3_Upload& u : Uploads(c, r)) {
         text += u.Key + " " + u.UploadId + " " + u.InitiatorId + " " + Time(u.Initiated) + ";";
       }
       return text;
     },
     "k u1 i 2026-01-02T03:04:05;"},
    {"parts", "200 OK",
     "<ListPartsResult><IsTruncated>false</IsTruncated><Part><PartNumber>1</PartNumber><ETag>"
     "&quot;e1&quot;</ETag><Size>5</Size></Part></ListPartsResult>",
     [](AWS& c, AWS_RESULT_DATA& r) {
       std::string text;
       for (const UPLOAD_PART& p : Parts(c, r)) {
         text += std::to_string(p.PartNumber) + " " + p.ETag + " " + std::to_string(p.Size) + ";";
       }
       return text;
     },
     "1 e1 5;"},
    {"buckets", "200 OK",
     "<ListAllMyBucketsResult><Owner><ID>o</ID></Owner><Buckets><Bucket><Name>b1</Name>"
     "<CreationDate>2026-01-02T03:04:05.000Z</CreationDate></Bucket></Buckets>"
     "</ListAllMyBucketsResult>",
     [](AWS& c, AWS_RESULT_DATA& r) {
       std::string text;
       for (const AWS_S3_Bucket& b : Buckets(c, r))
         text += b.name + " " + Time(b.CreationDate) + ";";
       return text;
     },
     "b1 2026-01-02T03:04:05;"},
    {"ACL", "200 OK",
     "<AccessControlPolicy><Owner><ID>o</ID><DisplayName>own</DisplayName></Owner>"
     "<AccessControlList><Grant><Grantee xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
     "xsi:type=\"CanonicalUser\"><ID>o</ID><DisplayName>own</DisplayName></Grantee><Permission>"
     "FULL_CONTROL</Permission></Grant><Grant><Grantee "
     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"Group\"><URI>"
     "http://acs.amazonaws.com/groups/global/AllUsers</URI></Grantee><Permission>READ"
     "</Permission></Grant></AccessControlList></AccessControlPolicy>",
     [](AWS& c, AWS_RESULT_DATA& r) {
       const AWS_S3_Object object = c.GetObjectACL("b", "k", "", nullptr, r);
       std::string text = object.OwnerID + " " + object.OwnerDisplayName + ";";
       for (const auto& [grantee, permission] : object.ACL.grants) {
         text += grantee + " " + permission + ";";
       }
       return text;
     },
     "o own;AllUsers READ;own FULL_CONTROL;"},
    {"start of an upload", "200 OK",
     "<InitiateMultipartUploadResult><Bucket>b</Bucket><Key>k</Key><UploadId>U1</UploadId>"
     "</InitiateMultipartUploadResult>",
     StartedUploadId, "U1"},
    {"completion", "200 OK",
     "<CompleteMultipartUploadResult><Bucket>b</Bucket><Key>k</Key><ETag>&quot;e-1&quot;"
     "</ETag></CompleteMultipartUploadResult>",
     [](AWS& c, AWS_RESULT_DATA& r) {
       AWS_IO io;
       std::vector<UPLOAD_PART> parts(1);
       parts[0].PartNumber = 1;
       parts[0].ETag = "e";
       c.CompleteMultipartUpload("b", "k", "U", parts, io);
       r = io.result_data;
       return io.response_etag;
     },
     "e-1"},
    {"copy", "200 OK",
     "<CopyObjectResult><LastModified>2026-01-02T03:04:05.000Z</LastModified><ETag>&quot;e"
     "&quot;</ETag></CopyObjectResult>",
     [](AWS& c, AWS_RESULT_DATA& r) {
       const AWS_S3_Object copy =
           c.CopyObject("s", "a", "b", "k", true, "", "", "", nullptr, r, nullptr);
       return copy.ETag + " " + Time(copy.LastModified);
     },
     "e 2026-01-02T03:04:05"},
    {"error", "404 Not Found",
     "<Error><Code>NoSuchKey</Code><Message>m</Message><Resource>/b/k</Resource></Error>",
     [](AWS& c, AWS_RESULT_DATA& r) {
       c.GetObjectACL("b", "k", "", nullptr, r);
       return r.s3_error_code + " " + r.s3_error_message + " " + r.s3_error_resource;
     },
     "NoSuchKey m /b/k"},
    {"location", "200 OK", "<LocationConstraint>eu-west-1</LocationConstraint>",
     [](AWS& c, AWS_RESULT_DATA& r) {
       return c.GetBucketSubresource("b", 4, r).find("eu-west-1") != std::string::npos &&
                      r.RequestSuccess()
                  ? "eu-west-1"
                  : "";
     },
     "eu-west-1"},
    {"versioning", "200 OK",
     "<VersioningConfiguration><Status>Enabled</Status></VersioningConfiguration>",
     [](AWS& c, AWS_RESULT_DATA& r) {
       return c.GetBucketSubresource("b", 9, r).find("Enabled") != std::string::npos &&
                      r.RequestSuccess()
                  ? "Enabled"
                  : "";
     },
     "Enabled"},
};

}  // namespace

// A reply reads the same whether its names are in no namespace, in the S3
// namespace as the default one or under a prefix bound to it (s3: or any
// other), or in another namespace as the default one (s3rver writes its
// replies in "http://doc.s3.amazonaws.com/2006-03-01/"); written under a
// prefix of another namespace, it is refused (nothing read, the request
// failed) with a text that names the element and the namespace. An error
// reply so written is no S3 Error document: nothing of it is read, and its
// status line stands alone.
TEST_F(ReplyDocuments, EveryReplyKindReadByNamespaceAndLocalName) {
  client.SetRetry(0, 0, nullptr);
  for (const ReplyKind& kind : kReplyKinds) {
    const std::string& plain = kind.document;
    const size_t name_end = plain.find_first_of(" >");
    const auto in_default = [&](const std::string& space) {
      return plain.substr(0, name_end) + " xmlns=\"" + space + "\"" + plain.substr(name_end);
    };
    for (const std::string& form :
         {plain, in_default(kS3Namespace), WithPrefix(plain, "s3", kS3Namespace),
          WithPrefix(in_default(kS3Namespace), "q", kS3Namespace),
          in_default("http://doc.s3.amazonaws.com/2006-03-01/"), in_default("urn:other")}) {
      loopback::Server server({Fixed(kind.status, form)});
      Use(server);
      AWS_RESULT_DATA result;
      EXPECT_EQ(kind.read(client, result), kind.read_text) << kind.what << ": " << form;
      EXPECT_EQ(result.RequestSuccess(), std::string(kind.status) == "200 OK")
          << kind.what << ": " << result.GetErrorText();
    }
    loopback::Server server({Fixed(kind.status, WithPrefix(plain, "x", "urn:other"))});
    Use(server);
    AWS_RESULT_DATA result;
    const std::string read = kind.read(client, result);
    const std::string refused = "it names x:" + plain.substr(1, name_end - 1) +
                                " in the namespace 'urn:other', which is not the namespace of "
                                "S3 replies";
    EXPECT_TRUE(result.RequestFailure()) << kind.what;
    if (std::string(kind.status) == "200 OK") {
      EXPECT_NE(result.GetErrorText().find(refused), std::string::npos)
          << kind.what << ": " << result.GetErrorText();
    } else {
      EXPECT_EQ(result.GetErrorText(), "404 - 404 Not Found") << kind.what;
    }
    EXPECT_NE(read, kind.read_text) << kind.what;
  }
}

// The exact texts: a listing page with a root or entries of another
// namespace is never an empty folder; a reply in UTF-16 or UTF-32, or one
// declaring another encoding, is named, not read as numbers or ETags with
// NUL bytes between their characters.
TEST_F(ReplyDocuments, OtherNamespacesAndEncodingsNamed) {
  const std::string lead = "file_err:1465 - The reply could not be read: ";
  const std::string page = "<ListBucketResult xmlns=\"" + kS3Namespace +
                           "\"><Name>b</Name><MaxKeys>1000</MaxKeys><IsTruncated>false"
                           "</IsTruncated><Contents><Key>a.txt</Key><Size>5</Size></Contents>"
                           "</ListBucketResult>";
  const auto utf16 = [](const std::string& text, bool big_endian) {
    std::string wide = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) wide += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    return wide;
  };
  std::string utf16_without_mark = utf16(page, false).substr(2);
  std::string utf32 = "\xFF\xFE";
  utf32 += std::string("\0\0", 2);
  for (const char c : page) utf32 += std::string{c, '\0', '\0', '\0'};
  const struct {
    std::string page;
    std::string text;
  } cases[] = {
      {"<ListBucketResult xmlns=\"urn:other\"><Name>b</Name><IsTruncated>false</IsTruncated>"
       "<Contents xmlns=\"urn:third\"><Key>a.txt</Key><Size>5</Size></Contents>"
       "</ListBucketResult>",
       "it names Contents in the namespace 'urn:third', which is not the namespace of S3 "
       "replies."},
      {"<ListBucketResult xmlns=\"" + kS3Namespace +
           "\" xmlns:x=\"urn:other\"><Name>b</Name><IsTruncated>false</IsTruncated><x:Contents>"
           "<x:Key>a.txt</x:Key><x:Size>5</x:Size></x:Contents></ListBucketResult>",
       "it names x:Contents in the namespace 'urn:other', which is not the namespace of S3 "
       "replies."},
      {utf16(page, false), "the service sent UTF-16 text; replies are read as UTF-8."},
      {utf16(page, true), "the service sent UTF-16 text; replies are read as UTF-8."},
      {utf16_without_mark, "the service sent UTF-16 text; replies are read as UTF-8."},
      {utf32, "the service sent UTF-32 text; replies are read as UTF-8."},
      {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + page,
       "the service sent UTF-16 text; replies are read as UTF-8."},
      {"<?xml version='1.0' encoding='ISO-8859-1'?>" + page,
       "the service sent ISO-8859-1 text; replies are read as UTF-8."},
  };
  client.SetRetry(0, 0, nullptr);
  for (const auto& c : cases) {
    loopback::Server server({Fixed("200 OK", c.page)});
    Use(server);
    AWS_RESULT_DATA result;
    EXPECT_TRUE(kReaders[0].read(client, result)) << c.text;
    EXPECT_EQ(result.GetErrorText(), lead + c.text);
  }
  // UTF-8 and ASCII declared in any letter case read.
  for (const char* encoding : {"UTF-8", "utf-8", "UTF8", "us-ascii", "ASCII"}) {
    loopback::Server server({Fixed(
        "200 OK", "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>" + page)});
    Use(server);
    AWS_RESULT_DATA result;
    EXPECT_FALSE(kReaders[0].read(client, result)) << encoding;
    EXPECT_TRUE(result.RequestSuccess()) << encoding << ": " << result.GetErrorText();
  }
}

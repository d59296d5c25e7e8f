#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "loopback_client.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/transport_io.hpp"
#include "s3client/upload_part_request.hpp"

// A successful reply that a request builds on must be the document it asks
// for, with keys and sizes the program can act on; anything else fails the
// request with what came back, and nothing of it is used.

namespace {

using loopback::Fixed;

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
     [](AWS& c, AWS_RESULT_DATA& r) {
       AWS_S3_Bucket bucket("b");
       c.ListObjects(bucket, r, "", "%2F", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, "",
                     0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
       return bucket.entries.empty();
     }},
    {"ListVersionsResult",
     [](AWS& c, AWS_RESULT_DATA& r) {
       AWS_S3_Bucket bucket("b");
       c.ListObjects(bucket, r, "", "", "", LIST_VERSIONS, nullptr, nullptr, nullptr, nullptr,
                     nullptr, "", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
       return bucket.entries.empty();
     }},
    {"ListMultipartUploadsResult",
     [](AWS& c, AWS_RESULT_DATA& r) {
       AWS_S3_Uploads uploads;
       c.ListMultipartUploads("b", "", "", 0, "", uploads, r);
       return uploads.empty();
     }},
    {"ListPartsResult",
     [](AWS& c, AWS_RESULT_DATA& r) {
       AWS_IO io;
       std::vector<UPLOAD_PART> parts;
       c.ListParts("b", "k", "U", parts, io);
       r = io.result_data;
       return parts.empty();
     }},
    {"ListAllMyBucketsResult",
     [](AWS& c, AWS_RESULT_DATA& r) {
       std::list<AWS_S3_Bucket> buckets;
       c.ListBuckets(buckets, r);
       return buckets.empty();
     }},
    {"AccessControlPolicy",
     [](AWS& c, AWS_RESULT_DATA& r) {
       return c.GetObjectACL("b", "k", "", nullptr, r).Key.empty();
     }},
    {"InitiateMultipartUploadResult",
     [](AWS& c, AWS_RESULT_DATA& r) {
       AWS_IO io;
       std::string duplicated;
       const std::string id = c.InitiateMultipartUpload("b", "k", "", "", "", {}, "/tmp/none",
                                                        nullptr, duplicated, "", 0, nullptr, io);
       r = io.result_data;
       return id.empty();
     }},
};

std::string Refusal(const std::string& what, const std::string& root) {
  const bool vowel = std::string("AEIOU").find(root[0]) != std::string::npos;
  return "file_err:1465 - The reply could not be read: the service sent " + what + " instead of " +
         (vowel ? "an " : "a ") + root + " document.";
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

// The next page of a truncated listing starts after its marker: an entry
// that comes after the marker would be listed again, and refuses the page.
// Keys and folders compare by their bytes (UTF-8 text after ASCII), versions
// and uploads by key, parts by number; the marker of a page that is not
// truncated leads nowhere.
TEST_F(ReplyDocuments, NoEntryAfterTheNextMarker) {
  const auto key = [](const std::string& k) { return "<Contents><Key>" + k + "</Key></Contents>"; };
  const auto folder = [](const std::string& p) {
    return "<CommonPrefixes><Prefix>" + p + "</Prefix></CommonPrefixes>";
  };
  const auto version = [](const std::string& k, const std::string& id) {
    return "<Version><Key>" + k + "</Key><VersionId>" + id + "</VersionId></Version>";
  };
  const auto upload = [](const std::string& k, const std::string& id) {
    return "<Upload><Key>" + k + "</Key><UploadId>" + id + "</UploadId></Upload>";
  };
  const auto part = [](int number) {
    return "<Part><PartNumber>" + std::to_string(number) + "</PartNumber></Part>";
  };
  const std::string again = ": the next page would list it again.";
  const std::string e_acute = "\xC3\xA9";
  const struct {
    size_t reader;  // index in kReaders
    bool truncated;
    std::string markers;
    std::string entries;
    std::string text;  // "" when read
  } cases[] = {
      {0, true, "<NextMarker>b</NextMarker>", key("a") + key("b") + folder("a/"), ""},
      {0, true, "<NextMarker>c/</NextMarker>", key("a") + folder("c/"), ""},
      {0, true, "", key("a") + folder("c/"), ""},
      {0, false, "<NextMarker>a</NextMarker>", key("a") + key("b"), ""},
      {0, true, "<NextMarker>z</NextMarker>", key("a") + key(e_acute),
       "it lists the key '" + e_acute + "', which comes after its NextMarker 'z'" + again},
      {0, true, "<NextMarker>a</NextMarker>", key("a") + folder("a/"),
       "it lists the folder 'a/', which comes after its NextMarker 'a'" + again},
      {1, true, "<NextKeyMarker>b</NextKeyMarker><NextVersionIdMarker>v2</NextVersionIdMarker>",
       version("a", "v1") + version("b", "v2"), ""},
      {1, true, "<NextKeyMarker>a</NextKeyMarker><NextVersionIdMarker>v1</NextVersionIdMarker>",
       version("a", "v1") + version("b", "v2"),
       "it lists version 'v2' of 'b', which comes after its NextKeyMarker 'a'" + again},
      {2, true, "<NextKeyMarker>b</NextKeyMarker><NextUploadIdMarker>u1</NextUploadIdMarker>",
       upload("a", "u2") + upload("b", "u1"), ""},
      {2, true, "<NextKeyMarker>a</NextKeyMarker><NextUploadIdMarker>u1</NextUploadIdMarker>",
       upload("a", "u1") + upload("b", "u2"),
       "it lists upload 'u2' of 'b', which comes after its NextKeyMarker 'a'" + again},
      {3, true, "<NextPartNumberMarker>10</NextPartNumberMarker>", part(9) + part(10), ""},
      {3, true, "<NextPartNumberMarker>1</NextPartNumberMarker>", part(1) + part(2),
       "it lists part 2, which comes after its NextPartNumberMarker '1'" + again},
  };
  client.SetRetry(0, 0, nullptr);
  for (const auto& c : cases) {
    const std::string root = kReaders[c.reader].root;
    const std::string flag = c.truncated ? "true" : "false";
    // A page read whole is followed by the last one, empty.
    loopback::Server server(
        {Fixed("200 OK", "<" + root + "><IsTruncated>" + flag + "</IsTruncated>" + c.markers +
                             c.entries + "</" + root + ">"),
         Fixed("200 OK", "<" + root + "><IsTruncated>false</IsTruncated></" + root + ">")});
    Use(server);
    AWS_RESULT_DATA result;
    const bool nothing_read = kReaders[c.reader].read(client, result);
    EXPECT_EQ(nothing_read, !c.text.empty()) << c.entries;
    if (c.text.empty()) {
      EXPECT_TRUE(result.RequestSuccess()) << c.entries << " " << result.GetErrorText();
      EXPECT_EQ(server.Requests().size(), c.truncated ? 2u : 1u) << c.entries;
    } else {
      EXPECT_EQ(result.GetErrorText(), "file_err:1465 - The reply could not be read: " + c.text);
      EXPECT_EQ(server.Requests().size(), 1u) << c.entries;
    }
  }
}

TEST_F(ReplyDocuments, HeadSizeNoObjectCanHaveFails) {
  for (const std::string length :
       {"18446744073709551615", "5497558138881", "99999999999999999999999", "12abc"}) {
    loopback::Server server({[&](const loopback::Request&) {
      return "HTTP/1.1 200 OK\r\nContent-Length: " + length +
             "\r\nConnection: close\r\nETag: \"e\"\r\n\r\n";
    }});
    Use(server);
    AWS_RESULT_DATA result;
    const AWS_S3_Object object = client.HeadObject("b", "k", "", nullptr, result);
    EXPECT_TRUE(object.Key.empty()) << length;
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
  const std::string id = client.InitiateMultipartUpload("b", "k", "", "", "", {}, "/tmp/none",
                                                        nullptr, duplicated, "", 0, nullptr, io);
  EXPECT_EQ(id, "a&b=c/../x%00y#z");
  char path[] = "/tmp/corvantis-part-XXXXXX";
  close(mkstemp(path));
  UPLOAD_PART_REQUEST part;
  part.UploadId = id;
  part.PartNumber = 1;
  part.PartCount = 1;
  client.PutObject("b", "k", "", "", "", {}, path, false, part, nullptr, duplicated, "", nullptr,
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

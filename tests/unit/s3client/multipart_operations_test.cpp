/*
 * Tests the client's multipart-upload calls against scripted loopback servers, checking the
 * requests they send (method, target, headers, body) and how they read the replies. Each test
 * builds a Server whose script holds one reply per expected request, points the fixture's client
 * at it with Use, makes a call and then inspects server.Requests(). NumberedKey, UploadsPage and
 * PartsPage build listing pages whose next-markers name each page's last entry. SetRegion and
 * SetRetry change the fixture's client for the rest of the test in which they are called.
 */
#include <gtest/gtest.h>

#include "loopback_client.hpp"
#include "s3client/body_digest.hpp"
#include "s3client/transport_io.hpp"
#include "upload/multipart_start.hpp"

namespace {

using loopback::Fixed;

// "k" and the number in four digits, so that keys come in the service's
// (byte) order.
std::string NumberedKey(int number) {
  const std::string digits = std::to_string(number);
  // Pads to four digits, so 7 gives "k0007" and 1000 gives "k1000"; numbers with five or more
  // digits are not cut.
  return "k" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Uploads first..last of a page, "u<n>" for key "<folder>k<nnnn>".
std::string UploadsPage(int first, int last, bool truncated, const std::string& folder = "") {
  std::string xml = "<ListMultipartUploadsResult><IsTruncated>" +
                    std::string(truncated ? "true" : "false") + "</IsTruncated>";
  // Only a truncated page carries markers, and they name its last upload: page 1..1000 in folder
  // "a/" carries "a/k1000" and "u1000".
  if (truncated) {
    xml += "<NextKeyMarker>" + folder + NumberedKey(last) +
           "</NextKeyMarker><NextUploadIdMarker>u" + std::to_string(last) + "</NextUploadIdMarker>";
  }
  for (int i = first; i <= last; ++i) {
    xml += "<Upload><Key>" + folder + NumberedKey(i) + "</Key><UploadId>u" + std::to_string(i) +
           "</UploadId></Upload>";
  }
  return xml + "</ListMultipartUploadsResult>";
}

std::string PartsPage(int first, int last, bool truncated) {
  std::string xml = "<ListPartsResult><IsTruncated>" + std::string(truncated ? "true" : "false") +
                    "</IsTruncated>";
  // The part marker is the page's last part number, so page 1..1000 carries 1000.
  if (truncated) xml += "<NextPartNumberMarker>" + std::to_string(last) + "</NextPartNumberMarker>";
  for (int i = first; i <= last; ++i) {
    xml += "<Part><PartNumber>" + std::to_string(i) + "</PartNumber><ETag>\"e" + std::to_string(i) +
           "\"</ETag><Size>5242880</Size></Part>";
  }
  return xml + "</ListPartsResult>";
}

using Multipart = LoopbackClient;

}  // namespace

TEST_F(Multipart, CompletionDocumentByteForByte) {
  std::vector<UPLOAD_PART> parts(2);
  parts[0].PartNumber = 1;
  parts[0].ETag = "e1";
  parts[1].PartNumber = 2;
  parts[1].ETag = "e2";
  const struct {
    std::vector<UPLOAD_PART> parts;
    bool v4;
    const char* body;
  } cases[] = {
      {parts, true,
       "<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>e1</ETag></Part><Part>"
       "<PartNumber>2</PartNumber><ETag>e2</ETag></Part></CompleteMultipartUpload>"},
      {{}, false, "<CompleteMultipartUpload></CompleteMultipartUpload>"},
  };
  for (const auto& c : cases) {
    loopback::Server server(
        {Fixed("200 OK",
               "<CompleteMultipartUploadResult><ETag>e-2</ETag></CompleteMultipartUploadResult>")});
    Use(server);
    // An empty region switches signing back to V2 for the second case, which expects no payload
    // hash header.
    client.SetRegion(c.v4 ? "us-east-1" : "");
    AWS_IO io;
    client.CompleteMultipartUpload("b", "a b", "U1", c.parts, io);
    EXPECT_TRUE(io.RequestSuccess());
    EXPECT_EQ(io.GetDownloadSink(), nullptr);
    const loopback::Request request = server.Requests().at(0);
    EXPECT_EQ(request.method, "POST");
    // The blank in the key is sent as %20 in the path.
    EXPECT_EQ(request.target, "/b/a%20b?uploadId=U1");
    EXPECT_EQ(request.body, c.body);
    EXPECT_EQ(request.headers.at("content-type"), "text/plain");
    // The Content-MD5 header must be the Base64 MD5 of the exact body bytes, so this check also
    // depends on the body matching byte for byte.
    EXPECT_EQ(request.headers.at("content-md5"), Base64MD5(c.body));
    EXPECT_EQ(request.headers.count("x-amz-content-sha256"), c.v4 ? 1u : 0u);
    if (c.v4) {
      EXPECT_EQ(request.headers.at("x-amz-content-sha256"), Sha256OfText(c.body));
    }
  }
}

TEST_F(Multipart, UploadListingQueryAndPagesPastAThousand) {
  loopback::Server server({Fixed("200 OK", UploadsPage(1, 1000, true, "a/")),
                           Fixed("200 OK", UploadsPage(1001, 1500, false, "a/"))});
  Use(server);
  AWS_S3_Uploads uploads;
  AWS_RESULT_DATA result;
  // The client escapes the prefix "a/" to a%2f, in lower-case hex, while the delimiter given as
  // "%2F" reaches the server unchanged.
  client.ListMultipartUploads("b", "a/", "%2F", 0, "", uploads, result);
  EXPECT_TRUE(result.RequestSuccess());
  EXPECT_EQ(uploads.size(), 1500u);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/b/?uploads&prefix=a%2f&delimiter=%2F");
  // The second request repeats prefix and delimiter and adds both markers taken from the first
  // page.
  EXPECT_EQ(requests[1].target,
            "/b/?uploads&prefix=a%2f&delimiter=%2F&key-marker=a%2fk1000&upload-id-marker=u1000");
}

TEST_F(Multipart, UploadListingWithoutOptionsAndWithAMarker) {
  loopback::Server server(
      {Fixed("200 OK", UploadsPage(1, 1, false)), Fixed("200 OK", UploadsPage(1, 1, false))});
  Use(server);
  AWS_S3_Uploads uploads;
  AWS_RESULT_DATA result;
  client.ListMultipartUploads("b", "", "", 0, "", uploads, result);
  // A count of 0 and an empty marker leave max-uploads and key-marker out of the query, while 50
  // and "k 1" add them.
  client.ListMultipartUploads("b", "", "", 50, "k 1", uploads, result);
  EXPECT_EQ(server.Requests().at(0).target, "/b/?uploads");
  EXPECT_EQ(server.Requests().at(1).target, "/b/?uploads&max-uploads=50&key-marker=k%201");
  // One upload after two calls that each returned one, so each call replaces the list rather than
  // adding to it.
  EXPECT_EQ(uploads.size(), 1u);
}

TEST_F(Multipart, UploadPageThatDoesNotAdvanceFails) {
  // Every request gets the same truncated page with the same next-markers, so the second page does
  // not move past the first. The client stops there, after two requests, with an internal error.
  loopback::Server server({}, Fixed("200 OK", UploadsPage(1, 3, true)));
  Use(server);
  AWS_S3_Uploads uploads;
  AWS_RESULT_DATA result;
  client.ListMultipartUploads("b", "", "", 0, "", uploads, result);
  EXPECT_EQ(result.internal_error_code, kInternalErrorInternal);
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(Multipart, PartsFollowTruncatedPages) {
  loopback::Server server(
      {Fixed("200 OK", PartsPage(1, 1000, true)), Fixed("200 OK", PartsPage(1001, 1200, false))});
  Use(server);
  AWS_IO io;
  std::vector<UPLOAD_PART> parts;
  client.ListParts("b", "k", "U", parts, io);
  EXPECT_TRUE(io.RequestSuccess());
  ASSERT_EQ(parts.size(), 1200u);
  // The second page's parts follow the first page's: 1000 + 200 = 1200.
  EXPECT_EQ(parts.back().PartNumber, 1200);
  EXPECT_EQ(parts.back().ETag, "e1200");
  // The second request continues from the first page's NextPartNumberMarker, 1000.
  EXPECT_EQ(server.Requests().at(1).target, "/b/k?uploadId=U&part-number-marker=1000");
  EXPECT_EQ(io.GetDownloadSink(), nullptr);
}

// A reply read after a retry stands alone: the failed attempt's error reply
// is not in front of it.
TEST_F(Multipart, RepliesAfterARetryAreReadAlone) {
  const std::string slow_down = "<Error><Code>SlowDown</Code><Message>m</Message></Error>";
  // This setting stays on the client for all three blocks, and in each block the call gets past
  // the 503 to the second scripted reply.
  client.SetRetry(1, 0, nullptr);
  {
    loopback::Server server({Fixed("503 Slow Down", slow_down),
                             Fixed("200 OK",
                                   "<InitiateMultipartUploadResult><UploadId>NEW</UploadId>"
                                   "</InitiateMultipartUploadResult>")});
    Use(server);
    AWS_IO io;
    std::string duplicated;
    // The id comes from the second reply's document, not from the error document of the first.
    EXPECT_EQ(InitiateMultipartUpload(client, "b", "k", "", "", "", {}, "/tmp/none", nullptr,
                                      duplicated, "", 0, nullptr, io),
              "NEW");
    EXPECT_EQ(server.Requests().size(), 2u);
  }
  {
    loopback::Server server(
        {Fixed("503 Slow Down", slow_down), Fixed("200 OK", PartsPage(1, 3, false))});
    Use(server);
    AWS_IO io;
    std::vector<UPLOAD_PART> parts;
    client.ListParts("b", "k", "U", parts, io);
    EXPECT_TRUE(io.RequestSuccess());
    EXPECT_EQ(parts.size(), 3u);
  }
  {
    loopback::Server server(
        {Fixed("503 Slow Down", slow_down), Fixed("200 OK",
                                                  "<CompleteMultipartUploadResult><ETag>\"e-2\"</"
                                                  "ETag></CompleteMultipartUploadResult>")});
    Use(server);
    AWS_IO io;
    client.CompleteMultipartUpload("b", "k", "U", {}, io);
    EXPECT_TRUE(io.RequestSuccess()) << io.result_data.GetErrorText();
    // The ETag is read without its quotes: the document holds "e-2" in quotes, and response_etag
    // is e-2.
    EXPECT_EQ(io.response_etag, "e-2");
  }
}

// moto names the completion's and the part listing's replies
// CompleteMultipartUploadResponse and ListPartsResponse (as it writes them):
// they are read by their elements like S3's results, with every check of a
// listing page; another document is refused under either name.
TEST_F(Multipart, ResultsUnderMotosResponseNamesRead) {
  const std::string ns = " xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"";
  const std::string completed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CompleteMultipartUploadResponse" + ns +
      "><Location>http://b.s3.amazonaws.com/k</Location><Bucket>b</Bucket><Key>k</Key>"
      "<ETag>\"9b9d3d3707f26b0895ad4008662e2dcb-1\"</ETag></CompleteMultipartUploadResponse>";
  const auto parts_page = [&](const std::string& parts) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ListPartsResponse" + ns +
           "><Bucket>b</Bucket><Key>k</Key><UploadId>U</UploadId><PartNumberMarker>0"
           "</PartNumberMarker><NextPartNumberMarker>1</NextPartNumberMarker><MaxParts>1000"
           "</MaxParts><IsTruncated>false</IsTruncated>" +
           parts + "<StorageClass>STANDARD</StorageClass></ListPartsResponse>";
  };
  const std::string part =
      "<Part><PartNumber>1</PartNumber><LastModified>2026-12-17T09:14:10.000Z</LastModified>"
      "<ETag>\"0bbc18cdea1c4aaa17777d441214774a\"</ETag><Size>10</Size></Part>";
  // Every refused reply gives an error text that starts with this text and then states the reason.
  const std::string refused = "file_err:1465 - The reply could not be read: ";
  client.SetRetry(0, 0, nullptr);
  const auto complete = [&](const std::string& reply) {
    loopback::Server server({Fixed("200 OK", reply)});
    Use(server);
    AWS_IO io;
    client.CompleteMultipartUpload("b", "k", "U", {}, io);
    const std::string failure = io.RequestSuccess() ? "" : io.result_data.GetErrorText();
    return std::make_pair(failure, io.response_etag);
  };
  // A completion reply under the response name is accepted, and its ETag is read without quotes.
  EXPECT_EQ(complete(completed),
            std::make_pair(std::string(), std::string("9b9d3d3707f26b0895ad4008662e2dcb-1")));
  // A part listing sent in answer to a completion is refused, and the error names both documents.
  EXPECT_EQ(complete(parts_page(part)).first,
            refused +
                "the service sent a ListPartsResponse document instead of a "
                "CompleteMultipartUploadResult document.");
  const auto list = [&](const std::string& reply, std::vector<UPLOAD_PART>& parts) {
    loopback::Server server({Fixed("200 OK", reply)});
    Use(server);
    AWS_IO io;
    client.ListParts("b", "k", "U", parts, io);
    return io.RequestSuccess() ? std::string() : io.result_data.GetErrorText();
  };
  std::vector<UPLOAD_PART> parts;
  EXPECT_EQ(list(parts_page(part), parts), "");
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].PartNumber, 1);
  EXPECT_EQ(parts[0].ETag, "0bbc18cdea1c4aaa17777d441214774a");
  EXPECT_EQ(parts[0].Size, 10);
  parts.clear();
  // A page that lists the same part number twice is refused.
  EXPECT_EQ(list(parts_page(part + part), parts), refused + "it lists part 1 twice.");
  EXPECT_EQ(list(completed, parts),
            refused +
                "the service sent a CompleteMultipartUploadResponse document instead of a "
                "ListPartsResult document.");
  // Neither refused reply leaves any parts in the vector.
  EXPECT_TRUE(parts.empty());
}

TEST_F(Multipart, AbortDeletesTheUpload) {
  loopback::Server server({Fixed("204 No Content")});
  Use(server);
  AWS_S3_Upload upload;
  upload.Key = "dir/k";
  upload.UploadId = "U/2";
  AWS_RESULT_DATA result;
  client.AbortMultipartUpload("b", upload, result);
  EXPECT_EQ(result.status_code, 204);
  EXPECT_EQ(server.Requests().at(0).method, "DELETE");
  // The slash in the key is sent as %2f, while the slash in the upload id is left as is in the
  // query.
  EXPECT_EQ(server.Requests().at(0).target, "/b/dir%2fk?uploadId=U/2");
}

TEST_F(Multipart, InitiationPostsTheObjectsSettings) {
  loopback::Server server({Fixed(
      "200 OK",
      "<InitiateMultipartUploadResult><UploadId>NEW</UploadId></InitiateMultipartUploadResult>")});
  Use(server);
  AWS_IO io;
  // Both outputs start with values the call must overwrite, so the checks below show that the call
  // resets them.
  std::string duplicated = "stale";
  bool skipped = true;
  const std::string id =
      InitiateMultipartUpload(client, "b", "big file", "public-read", "AES256", "STANDARD",
                              {"x-amz-meta-a: 1", "Content-Type:x/y"}, "/tmp/none", nullptr,
                              duplicated, "", 0, &skipped, io);
  EXPECT_EQ(id, "NEW");
  EXPECT_TRUE(duplicated.empty());
  EXPECT_FALSE(skipped);
  // After the call, io holds neither an upload source nor a download sink.
  EXPECT_EQ(io.GetUploadSource(), nullptr);
  EXPECT_EQ(io.GetDownloadSink(), nullptr);
  const loopback::Request request = server.Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/b/big%20file?uploads");
  // The initiation is a POST with an empty body; all of the object's settings travel as headers.
  EXPECT_EQ(request.body, "");
  EXPECT_EQ(request.headers.at("x-amz-acl"), "public-read");
  EXPECT_EQ(request.headers.at("x-amz-server-side-encryption"), "AES256");
  EXPECT_EQ(request.headers.at("x-amz-storage-class"), "STANDARD");
  EXPECT_EQ(request.headers.at("x-amz-meta-a"), "1");
  EXPECT_EQ(request.headers.at("content-type"), "x/y");
}

TEST_F(Multipart, InitiationWithoutAContentTypeSendsNone) {
  // The object would keep a content type the user never chose, and V2 signs it.
  for (const bool v4 : {false, true}) {
    loopback::Server server({Fixed("200 OK",
                                   "<InitiateMultipartUploadResult><UploadId>NEW</UploadId></"
                                   "InitiateMultipartUploadResult>")});
    Use(server);
    client.SetRegion(v4 ? "us-east-1" : "");
    AWS_IO io;
    std::string duplicated;
    bool skipped = false;
    EXPECT_EQ(InitiateMultipartUpload(client, "b", "k.unknown", "", "", "", {}, "/tmp/none",
                                      nullptr, duplicated, "", 0, &skipped, io),
              "NEW");
    // The content-type header is absent under both V2 and V4.
    EXPECT_EQ(server.Requests().at(0).headers.count("content-type"), 0u);
  }
}

TEST_F(Multipart, InitiationWithAFalseConditionSendsNothing) {
  loopback::Server server({});
  Use(server);
  AWS_IO io;
  std::string duplicated;
  bool skipped = false;
  // The condition is judged before any request is sent. Because it is false, the call returns an
  // empty id, sets skipped and records no failure.
  const std::string id = InitiateMultipartUpload(client, "b", "k", "", "", "", {}, "/tmp/none",
                                                 nullptr, duplicated, "size > 1", 0, &skipped, io);
  EXPECT_TRUE(id.empty());
  EXPECT_TRUE(skipped);
  EXPECT_FALSE(io.RequestFailure());
  EXPECT_TRUE(server.Requests().empty());
}

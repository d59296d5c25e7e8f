#include "upload/upload_request_building.hpp"

#include <gtest/gtest.h>

namespace {

UPLOAD_PART_REQUEST Part(const std::string& upload_id, uint32_t number) {
  UPLOAD_PART_REQUEST part;
  part.UploadId = upload_id;
  part.PartNumber = number;
  part.PartCount = 7;
  return part;
}

}  // namespace

TEST(UploadRequestBuilding, KindMethodQueryAndHeadersOfEachRequest) {
  const HeaderMap file_headers{{"Content-Type", "text/plain"},
                               {"x-amz-meta-corvants-modified-time", "T"}};
  const MetadataList metadata{"x-amz-meta-owner: ann", "Cache-Control:max-age=3",
                              "x-amz-grant-read:id=r"};
  // What a single upload and the start of a multipart upload carry: the
  // object's settings, the file's own headers and the -meta items.
  const HeaderMap whole_object{
      {"Cache-Control", "max-age=3"},
      {"Content-Type", "text/plain"},
      {"x-amz-acl", "public-read"},
      {"x-amz-grant-read", "id=r"},
      {"x-amz-meta-corvants-modified-time", "T"},
      {"x-amz-meta-owner", "ann"},
      {"x-amz-server-side-encryption", "AES256"},
      {"x-amz-storage-class", "STANDARD"},
  };
  const struct {
    bool initiate;
    UPLOAD_PART_REQUEST part;
    UploadRequestKind kind;
    const char* method;
    const char* query;
    HeaderMap headers;
  } cases[] = {
      {false, Part("", 0), UploadRequestKind::kSingle, "PUT", "", whole_object},
      // A part carries neither the object's settings nor the file's own
      // headers, but the -meta items that set no ACL: a part makes no object.
      {false,
       Part("2~abc.def", 3),
       UploadRequestKind::kPart,
       "PUT",
       "?partNumber=3&uploadId=2~abc.def",
       {{"Cache-Control", "max-age=3"}, {"x-amz-meta-owner", "ann"}}},
      {true, Part("", 0), UploadRequestKind::kStart, "POST", "?uploads", whole_object},
  };
  for (const auto& c : cases) {
    const UploadRequestKind kind = KindOfUploadRequest(c.initiate, c.part);
    EXPECT_EQ(kind, c.kind);
    EXPECT_STREQ(UploadRequestMethod(kind), c.method);
    EXPECT_EQ(UploadRequestQuery(kind, c.part), c.query);
    HeaderMap headers = file_headers;
    SetUploadRequestHeaders(headers, kind, "public-read", "AES256", "STANDARD", metadata);
    EXPECT_EQ(headers, c.headers) << c.query;
  }
}

// A -meta header takes the place of the one the job set under its name in
// any letter case: one Content-Type goes out, the one typed.
TEST(UploadRequestBuilding, MetadataReplacesTheJobsHeaderInAnyLetterCase) {
  HeaderMap headers{{"Content-Type", "text/plain"}, {"x-amz-meta-corvants-modified-time", "T"}};
  SetUploadRequestHeaders(headers, UploadRequestKind::kSingle, "", "", "",
                          {"content-type: text/html", "X-Amz-Meta-Corvants-Modified-Time:U"});
  EXPECT_EQ(headers,
            (HeaderMap{{"Content-Type", "text/html"}, {"x-amz-meta-corvants-modified-time", "U"}}));
}

TEST(UploadRequestBuilding, EmptySettingsSendNoHeaders) {
  HeaderMap headers;
  SetUploadRequestHeaders(headers, UploadRequestKind::kSingle, "", "", "", {});
  EXPECT_TRUE(headers.empty());
}

TEST(UploadRequestBuilding, ContentHeadersWithAndWithoutSignatureV4) {
  HeaderMap v2;
  SetUploadContentHeaders(v2, "1B2M2Y8AsgTpgAmY7PhCfg==", "");
  EXPECT_EQ(v2, (HeaderMap{{"Content-MD5", "1B2M2Y8AsgTpgAmY7PhCfg=="}}));
  HeaderMap v4;
  SetUploadContentHeaders(v4, "m", "s");
  EXPECT_EQ(v4, (HeaderMap{{"Content-MD5", "m"}, {"x-amz-content-sha256", "s"}}));
}

TEST(UploadRequestBuilding, PartInfoText) {
  UPLOAD_PART_REQUEST part = Part("U", 2);
  part.Start = 5242880;
  part.End = 10485760;
  part.ETag = "e";
  part.AlreadyUploaded = true;
  EXPECT_EQ(PartInfoToString(part),
            "Part 2 of 7. Start: 5242880 - End: 10485760. ID: U - Etag: e - Already Uploaded: 1");
}

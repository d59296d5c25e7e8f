#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "s3client/copy_source_read.hpp"

// The ETag a copy's reply names against the object read: a copy keeps a
// plain MD5; of an object read with an ETag of parts it shows that ETag (a
// service keeping it) or one without a part count (the MD5 of its bytes,
// known only where the caller names it), never another ETag of parts. An
// encrypted object's (SSE-KMS, a customer's key) ETags tell nothing.

namespace {

const std::string kMd5 = "5d41402abc4b2a76b9719d911017c592";
const std::string kOtherMd5 = "0123456789abcdef0123456789abcdef";
const std::string kParts = "0123456789abcdef0123456789abcdef-3";
const std::string kOtherParts = "fedcba9876543210fedcba9876543210-3";
const HeaderMap kNoHeaders;
const HeaderMap kKms = {{"x-amz-server-side-encryption", "aws:kms"}};

}  // namespace

TEST(CopyReplyCheck, ACopyOfAnObjectInPartsShowsItsETagOfPartsOrOneWithoutAPartCount) {
  const struct {
    const char* what;
    std::string read;
    std::vector<std::string> copy_etags;
    bool no_digest;
    std::string reply;
    const HeaderMap& reply_headers;
    CopyTaken taken;
    std::vector<std::string> expected;
  } rows[] = {
      {"a plain MD5 kept", kMd5, {}, false, kMd5, kNoHeaders, CopyTaken::kRead, {kMd5}},
      {"another MD5", kMd5, {}, false, kOtherMd5, kNoHeaders, CopyTaken::kOther, {kMd5}},
      {"the ETag of parts kept", kParts, {}, false, kParts, kNoHeaders, CopyTaken::kRead, {kParts}},
      {"the ETag of parts kept, quoted, in capitals",
       kParts,
       {},
       false,
       "\"0123456789ABCDEF0123456789ABCDEF-3\"",
       kNoHeaders,
       CopyTaken::kRead,
       {kParts}},
      {"another ETag of parts",
       kParts,
       {},
       false,
       kOtherParts,
       kNoHeaders,
       CopyTaken::kOther,
       {kParts}},
      {"another ETag of parts, the MD5 of the bytes known",
       kParts,
       {kMd5},
       false,
       kOtherParts,
       kNoHeaders,
       CopyTaken::kOther,
       {kParts, kMd5}},
      {"an ETag without a part count, nothing known of the bytes",
       kParts,
       {},
       false,
       kMd5,
       kNoHeaders,
       CopyTaken::kUnknown,
       {}},
      {"the MD5 of the bytes known",
       kParts,
       {kMd5},
       false,
       kMd5,
       kNoHeaders,
       CopyTaken::kRead,
       {kMd5}},
      {"another MD5 than the bytes'",
       kParts,
       {kMd5},
       false,
       kOtherMd5,
       kNoHeaders,
       CopyTaken::kOther,
       {kMd5}},
      {"SSE-KMS read", kParts, {}, true, kOtherParts, kNoHeaders, CopyTaken::kUnknown, {}},
      {"SSE-KMS in the reply", kParts, {}, false, kOtherParts, kKms, CopyTaken::kUnknown, {}},
  };
  for (const auto& row : rows) {
    CopySourceRead read;
    read.etag = row.read;
    read.copy_etags = row.copy_etags;
    read.no_digest = row.no_digest;
    const CopyReplyCheck check = CheckCopyReply(row.reply, row.reply_headers, read);
    EXPECT_EQ(check.taken, row.taken) << row.what;
    EXPECT_EQ(check.expected, row.expected) << row.what;
  }
}

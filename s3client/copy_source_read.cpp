/*
 * Tells whether a copy's reply shows a copy of the object the program read. NoteSourceHead fills a
 * CopySourceRead from the source's HEAD before the copy. After the copy, CheckCopyReply gathers
 * the ETags such a copy can show and compares the reply's ETag with them through SameETag. The
 * costly_etag callback runs only when the cheaper ETags left the reply unmatched.
 */
#include "s3client/copy_source_read.hpp"

#include <algorithm>
#include <boost/algorithm/string/predicate.hpp>
#include <cctype>

#include "foundation/etag_identity.hpp"
#include "foundation/multipart_etag.hpp"

namespace {

constexpr size_t kMd5HexDigits = 32;

bool AnyEqual(const std::vector<std::string>& etags, const std::string& etag) {
  return std::any_of(etags.begin(), etags.end(),
                     [&etag](const std::string& expected) { return SameETag(expected, etag); });
}

void AddExpected(std::vector<std::string>& expected, const std::string& etag) {
  // Skips empty ETags and any that SameETag already finds in the list, so each ETag is compared
  // and named once.
  if (!etag.empty() && !AnyEqual(expected, etag)) expected.push_back(etag);
}

}  // namespace

bool NoDigestETags(const HeaderMap& headers) {
  const std::string encryption = GetHeaderValue(headers, "x-amz-server-side-encryption", "", true);
  // The prefix is compared without regard to case, so "aws:kms:dsse" counts as well as "aws:kms".
  if (boost::algorithm::istarts_with(encryption, "aws:kms")) return true;
  return FindHeaderNoCase(headers, "x-amz-server-side-encryption-customer-algorithm") !=
         headers.end();
}

void NoteSourceHead(CopySourceRead& read, const AWS_S3_Object& head) {
  read.etag = IsWeakETag(head.ETag) ? std::string() : head.ETag;
  read.no_digest = NoDigestETags(head.headers);
  read.head = head;
}

std::string CopyConditionValue(const std::string& etag) {
  return "\"" + etag + "\"";
}

bool IsPlainMd5ETag(const std::string& etag) {
  return etag.size() == kMd5HexDigits && std::all_of(etag.begin(), etag.end(), [](unsigned char c) {
           return std::isxdigit(c) != 0;
         });
}

CopyReplyCheck CheckCopyReply(const std::string& reply_etag, const HeaderMap& reply_headers,
                              const CopySourceRead& read) {
  CopyReplyCheck check;
  // An ETag that is no digest of the bytes, on either side, leaves taken at kUnknown with nothing
  // expected.
  if (reply_etag.empty() || read.no_digest || NoDigestETags(reply_headers)) return check;
  // A copy keeps a plain MD5. Of an object read with an ETag of parts it
  // shows that ETag (a service keeping it) or one without a part count (the
  // MD5 of its bytes), never another ETag of parts.
  if (IsPlainMd5ETag(read.etag) || (IsMultipartETag(read.etag) && IsMultipartETag(reply_etag))) {
    check.expected.push_back(read.etag);
  }
  for (const std::string& etag : read.copy_etags) AddExpected(check.expected, etag);
  // costly_etag may be unset, and is only called when nothing gathered so far matched.
  if (!AnyEqual(check.expected, reply_etag) && read.costly_etag) {
    AddExpected(check.expected, read.costly_etag());
  }
  // Example: an ETag read with a part count, a plain MD5 in the reply, and no copy_etags or
  // costly_etag leave expected empty, so the result is kUnknown, not kOther.
  if (AnyEqual(check.expected, reply_etag)) {
    check.taken = CopyTaken::kRead;
  } else if (!check.expected.empty()) {
    check.taken = CopyTaken::kOther;
  }
  return check;
}

#include <gtest/gtest.h>

#include <boost/algorithm/string/case_conv.hpp>
#include <filesystem>
#include <memory>

#include "unit/s3client/acl_put_back_replies.hpp"
#include "unit/s3client/replaced_source_replies.hpp"
#include "unit/upload/multipart_replies.hpp"
#include "unit/upload/put_run_support.hpp"

// What a multipart put's copies onto itself find, said as it is. A stamping
// copy retried after a lost reply or a 500 meets its own change (on AWS the
// copy gives the object the MD5 of its bytes; SSE-KMS an ETag of its own):
// the 412 of the retry is looked at, and an object carrying the copy's stamp
// is that copy, on which the put goes on, and one without the stamp whose
// ETag no copy of the uploaded file shows is another writer's. A 412 over
// the unchanged object (a gateway comparing the condition as text) leaves
// the upload stored whole, as a refusal as not implemented does; a look
// that fails stops the file without a further request. A reply naming the
// upload's ETag in capitals is that ETag. Where the service ignores the
// condition, the reply of every copy onto itself is compared, so that
// another writer's object is named as such (never "not changed", never
// taken for a service keeping the ETag of parts).

namespace {

using loopback::Fixed;
using put_run::Head;
using put_run::Sent;
using replaced_source::CopiedAs;
using replaced_source::kOtherMd5;

using multipart_replies::Completed;
using multipart_replies::Initiated;
using multipart_replies::kBytes;
using multipart_replies::kKey;
using multipart_replies::kObjectETag;
using multipart_replies::kPartETag;
using multipart_replies::Uploads;

const std::string kStampName = "x-amz-meta-corvants-md5recalc";
const std::string kKms = "x-amz-server-side-encryption: aws:kms\r\n";

// The stamp the put's copy sends, as the service keeps it: a HEAD after the
// copy shows the value the copy carried.
struct Stamp {
  std::shared_ptr<std::string> value = std::make_shared<std::string>();

  loopback::Reply Recording(loopback::Reply reply) const {
    return [value = value, reply](const loopback::Request& request) {
      const auto stamp = request.headers.find(kStampName);
      if (stamp != request.headers.end() && !stamp->second.empty()) *value = stamp->second;
      return reply(request);
    };
  }
  loopback::Reply Head(const std::string& etag, const std::string& headers = "",
                       std::size_t size = kBytes.size()) const {
    return [value = value, etag, headers, size](const loopback::Request&) {
      return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
             "\r\nConnection: close\r\nETag: \"" + etag + "\"\r\n" + headers + kStampName + ": " +
             *value + "\r\n\r\n";
    };
  }
};

loopback::Reply HeadWith(std::size_t size, const std::string& etag, const std::string& headers) {
  return [=](const loopback::Request&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
           "\r\nConnection: close\r\nETag: \"" + etag + "\"\r\n" + headers + "\r\n";
  };
}

const loopback::Reply kRefused =
    Fixed("412 Precondition Failed",
          "<Error><Code>PreconditionFailed</Code><Message>At least one of the pre-conditions you "
          "specified did not hold</Message></Error>");

struct Row {
  const char* what;
  std::string flags;
  loopback::Reply uploaded;                // the HEAD of the completed object
  std::vector<loopback::Reply> from_copy;  // from the stamping copy's reply on
  std::vector<std::string> after;          // sent after the stamping copy
  int status;
  std::string line;     // a line (part) the output holds
  std::string retries;  // the put's retry setting
};

// Runs the put of a.txt to b/d/ with the row's flags; the old object's HEAD
// and ACL come first with -keep.
void Check(const Row& row) {
  test_support::TempHome home;
  put_run::LocalFiles local({{"a.txt", kBytes}});
  const bool keep = row.flags.find("-keep") != std::string::npos;
  std::vector<loopback::Reply> replies;
  if (keep) {
    replies = {Fixed("200 OK", "", "ETag: \"old\"\r\n"), Fixed("200 OK", acl_put_back::kKept)};
  }
  replies.insert(replies.end(), {Fixed("200 OK", Uploads("")), Initiated(), put_run::EchoETag(),
                                 Completed(), row.uploaded});
  replies.insert(replies.end(), row.from_copy.begin(), row.from_copy.end());
  loopback::Server server(replies, Fixed("500 Script Ended"));
  const test_support::ProgramRun run = put_run::Put(
      home, server, "put " + local.Path("a.txt") + " b/d/ -mul " + row.flags, row.retries);
  EXPECT_EQ(run.exit_code, row.status) << row.what << "\n" << run.output;
  std::vector<std::string> expected;
  if (keep) expected = {"HEAD " + kKey, "GET " + kKey + "?acl"};
  expected.insert(expected.end(), {"GET /b/?uploads", "POST " + kKey + "?uploads",
                                   "PUT " + kKey + "?partNumber=1&uploadId=U",
                                   "POST " + kKey + "?uploadId=U", "HEAD " + kKey, "PUT " + kKey});
  expected.insert(expected.end(), row.after.begin(), row.after.end());
  EXPECT_EQ(Sent(server), expected) << row.what << "\n" << run.output;
  EXPECT_NE(run.output.find(row.line), std::string::npos) << row.what << "\n" << run.output;
  EXPECT_EQ(run.output.find("its metadata was not changed"), std::string::npos) << row.what << "\n"
                                                                                << run.output;
  if (row.line.find("keeps the ETag of parts") == std::string::npos) {
    EXPECT_EQ(run.output.find("keeps the ETag of parts"), std::string::npos) << row.what << "\n"
                                                                             << run.output;
  }
  // -move deletes only a file whose upload stands.
  if (row.flags.find("-move") != std::string::npos) {
    EXPECT_EQ(std::filesystem::exists(local.Path("a.txt")), row.status != 0) << row.what;
  }
}

}  // namespace

TEST(PutCopyRefusal, TheStampingCopyIsJudgedByWhatTheObjectShows) {
  const Stamp stamp;
  const std::string uploaded_etag = kObjectETag;
  const std::string kms_copy = "00112233445566778899aabbccddeeff";
  const std::string kms_unstamped = "ffeeddccbbaa99887766554433221100";
  const std::string retry = "-retry:1 -retrywait:0";
  const std::vector<std::string> put_back = {"GET /", "PUT " + kKey + "?acl"};
  const loopback::Reply stamped =
      HeadWith(kBytes.size(), kObjectETag, kStampName + ": Tue, 02 Jan 2026 03:04:05 GMT\r\n");
  const std::string look_refused =
      "403 - 403 Forbidden - Access denied or the credentials are wrong: set / load the correct "
      "Access Key ID and Secret Access Key using commands 'saveauth' or 'loadauth'";
  const std::string not_put_back =
      "Whatever b/d/a.txt holds now, the ACL it had was not put on it: that ACL cannot be sent "
      "with the upload (the grantee 'r,s' cannot be written in a grant header), and it was not "
      "put back, as the copy onto itself that follows the upload failed. The ACL it had: " +
      acl_put_back::kKept;
  const Row rows[] = {
      {"the reply lost, the retry refused: the copy gave the object the MD5 of the file",
       "-keep",
       Head(kBytes.size(), kObjectETag),
       {stamp.Recording(loopback::Cut(CopiedAs(kPartETag), 0)), kRefused, stamp.Head(kPartETag),
        acl_put_back::BucketList(), Fixed("200 OK")},
       {"PUT " + kKey, "HEAD " + kKey, "GET /", "PUT " + kKey + "?acl"},
       0,
       "Re-applying original ACL ...\n",
       retry},
      {"SSE-KMS, failing on the service's side, the retry refused: the copy was made",
       "-keep",
       HeadWith(kBytes.size(), kObjectETag, kKms),
       {stamp.Recording(Fixed("500 Internal Server Error")), kRefused, stamp.Head(kms_copy, kKms),
        stamp.Head(kms_copy, kKms), CopiedAs(kms_unstamped, kKms), acl_put_back::BucketList(),
        Fixed("200 OK")},
       {"PUT " + kKey, "HEAD " + kKey, "HEAD " + kKey, "PUT " + kKey, "GET /",
        "PUT " + kKey + "?acl"},
       0,
       "WARNING - After its copy onto itself the ETag of b/d/a.txt is '" + kms_unstamped +
           "', not the MD5 of the file: the object was not stamped as re-hashed.",
       retry},
      // A gateway comparing the condition as text refuses it over the
      // unchanged upload, which is stored whole as when the copy is refused
      // as not implemented.
      {"refused, the object unchanged",
       "-keep -move",
       Head(kBytes.size(), kObjectETag),
       {kRefused, Head(kBytes.size(), kObjectETag), acl_put_back::BucketList(), Fixed("200 OK")},
       {"HEAD " + kKey, "GET /", "PUT " + kKey + "?acl"},
       0,
       " does not copy b/d/a.txt onto itself (it answered 412 PreconditionFailed), so its ETag was "
       "not re-hashed: it is stored whole and keeps the ETag of its parts '" +
           uploaded_etag + "'. No further file of this put is copied onto itself.\n",
       "-retry:0"},
      {"refused, the object not read after",
       "-keep -move",
       Head(kBytes.size(), kObjectETag),
       {kRefused, Fixed("403 Forbidden")},
       {"HEAD " + kKey},
       1,
       "b/d/a.txt: " + replaced_source::kPreconditionFailed +
           "b/d/a.txt could not be read after the service refused the copy onto itself for its "
           "condition on the ETag '" +
           uploaded_etag + "' (" + look_refused +
           "): whether it still holds the uploaded file is not known, and nothing more was done. "
           "It was not copied. " +
           not_put_back + "\n",
       "-retry:0"},
      // A service keeping the ETag of parts: another writer's object of the
      // same size, without the stamp, is no copy of the uploaded file.
      {"the copy taking the stamp off failing on the service's side, its retry refused, another "
       "object of the same size",
       "-keep -move",
       Head(kBytes.size(), kObjectETag),
       {CopiedAs(kObjectETag), stamped, Fixed("500 Internal Server Error"), kRefused,
        HeadWith(kBytes.size(), kOtherMd5, "")},
       {"HEAD " + kKey, "PUT " + kKey, "PUT " + kKey, "HEAD " + kKey},
       1,
       "b/d/a.txt: " + replaced_source::kPreconditionFailed +
           "b/d/a.txt holds another writer's object now, not the uploaded file: its ETag is no "
           "longer '" +
           uploaded_etag +
           "', and the service refused the copy onto itself for that. It was not copied. b/d/a.txt "
           "holds another object now, not the uploaded file: the ACL it had was not put on it. The "
           "ACL it had: " +
           acl_put_back::kKept + " The local file is kept (-move).\n",
       retry},
      {"the copy taking the stamp off, its reply lost, its retry refused, the object not read "
       "after",
       "-keep -move",
       Head(kBytes.size(), kObjectETag),
       {CopiedAs(kObjectETag), stamped, loopback::Cut(CopiedAs(kObjectETag), 0), kRefused,
        Fixed("403 Forbidden")},
       {"HEAD " + kKey, "PUT " + kKey, "PUT " + kKey, "HEAD " + kKey},
       1,
       "(" + look_refused +
           "): whether it still holds the uploaded file is not known, and nothing more was done. "
           "An earlier send of the copy onto itself, whose outcome was not told, may have made "
           "it. " +
           not_put_back +
           " b/d/a.txt may carry x-amz-meta-corvants-md5recalc, which says that its ETag is the "
           "MD5 of its bytes: if its ETag is not, remove it with: ",
       retry},
      {"the reply naming the upload's ETag in capitals (a service keeping the ETag of parts)",
       "-keep",
       Head(kBytes.size(), kObjectETag),
       {CopiedAs(boost::algorithm::to_upper_copy(kObjectETag)),
        HeadWith(kBytes.size(), kObjectETag, kStampName + ": Tue, 02 Jan 2026 03:04:05 GMT\r\n"),
        CopiedAs(kObjectETag), acl_put_back::BucketList(), Fixed("200 OK")},
       {"HEAD " + kKey, "PUT " + kKey, "GET /", "PUT " + kKey + "?acl"},
       0,
       "keeps the ETag of parts when an object is copied onto itself",
       "-retry:0"},
  };
  for (const Row& row : rows) Check(row);
}

// Where the service ignores the condition, another account's object put
// under the key before a copy onto itself is copied, and the line says what
// the key holds: before the stamping copy, an object that is not the
// uploaded file carrying this put's stamp (the uploaded file's ETag named as
// the one expected); before the copy that takes the stamp off, a reply
// naming another ETag than a copy of the uploaded file shows (no conclusion
// about the service).
TEST(PutCopyRefusal, APlainPutNamesAnotherWritersObject) {
  const Stamp stamp;
  const std::string rewritten =
      "b/d/a.txt: file_err:1359 - The copy onto itself names the ETag '" + kOtherMd5 +
      "', none of the ETags a copy of the uploaded file can show ('" + kObjectETag + "', '" +
      kPartETag +
      "'): another writer's object had replaced b/d/a.txt, and the copy rewrote that object, "
      "which is this account's now, with its owner's grants only.";
  const Row rows[] = {
      {"before the stamping copy",
       "",
       Head(kBytes.size(), kObjectETag),
       {stamp.Recording(CopiedAs(kOtherMd5)), stamp.Head(kOtherMd5, "", 16)},
       {"HEAD " + kKey},
       1,
       "b/d/a.txt: file_err:1359 - The object under the key is not the uploaded file (ETag '" +
           kOtherMd5 + "', 16 bytes instead of ETag '" + kObjectETag +
           "', 5 bytes), and it carries the stamp x-amz-meta-corvants-md5recalc that the copy "
           "onto itself gave: another writer's object had replaced b/d/a.txt before that copy, "
           "which rewrote it; it is this account's now.",
       "-retry:0"},
      {"before the stamping copy, another writer's object uploaded in parts",
       "",
       Head(kBytes.size(), kObjectETag),
       {stamp.Recording(CopiedAs(kOtherMd5 + "-3")), stamp.Head(kOtherMd5 + "-3", "", 16)},
       {"HEAD " + kKey},
       1,
       "which rewrote it; it is this account's now. - b/d/a.txt carries "
       "x-amz-meta-corvants-md5recalc, which says that its ETag is the MD5 of its bytes: its "
       "ETag '" +
           kOtherMd5 + "-3' is not. Remove it with: ",
       "-retry:0"},
      {"before the copy that takes the stamp off",
       "",
       Head(kBytes.size(), kObjectETag),
       {CopiedAs(kObjectETag),
        HeadWith(kBytes.size(), kObjectETag, kStampName + ": Tue, 02 Jan 2026 03:04:05 GMT\r\n"),
        CopiedAs(kOtherMd5)},
       {"HEAD " + kKey, "PUT " + kKey},
       1,
       rewritten,
       "-retry:0"},
      // A reply that names SSE-KMS tells nothing of the object copied; its
      // other ETag is what the key has now, which no service keeping the
      // ETag of parts would give.
      {"the copy that takes the stamp off naming SSE-KMS and another ETag",
       "",
       Head(kBytes.size(), kObjectETag),
       {CopiedAs(kObjectETag),
        HeadWith(kBytes.size(), kObjectETag, kStampName + ": Tue, 02 Jan 2026 03:04:05 GMT\r\n"),
        CopiedAs(kOtherMd5, kKms)},
       {"HEAD " + kKey, "PUT " + kKey},
       0,
       "WARNING - After its copy onto itself the ETag of b/d/a.txt is '" + kOtherMd5 +
           "', not the MD5 of the file: the object was not stamped as re-hashed.",
       "-retry:0"},
  };
  for (const Row& row : rows) Check(row);
}

// Whatever answered the stamping copy with an error (a policy's or a front
// end's 403, with an S3 document or none, a 400 naming no header, a failure
// on the service's side, 501), one HEAD of the key decides: the upload as
// checked is stored whole, with what -keep kept put back on it and -move
// deleting the file; an object carrying the copy's stamp with an ETag a copy
// of the upload shows is that copy, made; anything else (none under the
// key, a HEAD refused, another object) is the file's error, the file kept,
// and the line says what the HEAD showed.
TEST(PutCopyRefusal, ARefusedStampingCopyIsJudgedByOneReadOfTheKey) {
  const Stamp stamp;
  const loopback::Reply upload = Head(kBytes.size(), kObjectETag);
  const loopback::Reply denied =
      Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code><Message>m</Message></Error>");
  const std::vector<std::string> put_back = {"HEAD " + kKey, "GET /", "PUT " + kKey + "?acl"};
  // A refusal that names no header (a front end's page) is sent again once
  // without x-amz-copy-if-match; a 501 without each condition header.
  const std::vector<std::string> resent_put_back = {"PUT " + kKey, "HEAD " + kKey, "GET /",
                                                    "PUT " + kKey + "?acl"};
  const loopback::Reply not_implemented = Fixed(
      "501 Not Implemented", "<Error><Code>NotImplemented</Code><Message>m</Message></Error>");
  const std::string stored =
      " and not made, so its ETag was not re-hashed: it is stored whole and keeps the ETag of its "
      "parts '" +
      kObjectETag + "'.\n";
  const std::string look_refused =
      "403 - 403 Forbidden - Access denied or the credentials are wrong: set / load the correct "
      "Access Key ID and Secret Access Key using commands 'saveauth' or 'loadauth'";
  const std::string the_acl = "The ACL it had: " + acl_put_back::kKept;
  const Row rows[] = {
      {"403 with an empty body (a front end refusing every copy)",
       "-keep -move",
       upload,
       {Fixed("403 Forbidden"), Fixed("403 Forbidden"), upload, acl_put_back::BucketList(),
        Fixed("200 OK")},
       resent_put_back,
       0,
       "WARNING - The copy of b/d/a.txt onto itself was answered 403" + stored,
       "-retry:0"},
      {"403 AccessDenied (a policy refusing copies)",
       "-keep -move",
       upload,
       {denied, upload, acl_put_back::BucketList(), Fixed("200 OK")},
       put_back,
       0,
       "WARNING - The copy of b/d/a.txt onto itself was answered 403 AccessDenied" + stored,
       "-retry:0"},
      {"400 InvalidRequest naming no header",
       "-keep -move",
       upload,
       {Fixed("400 Bad Request",
              "<Error><Code>InvalidRequest</Code><Message>This copy request is illegal."
              "</Message></Error>"),
        upload, acl_put_back::BucketList(), Fixed("200 OK")},
       put_back,
       0,
       "WARNING - The copy of b/d/a.txt onto itself was answered 400 InvalidRequest" + stored,
       "-retry:0"},
      {"500 on the service's side",
       "-keep -move",
       upload,
       {Fixed("500 Internal Server Error",
              "<Error><Code>InternalError</Code><Message>m</Message></Error>"),
        upload, acl_put_back::BucketList(), Fixed("200 OK")},
       put_back,
       0,
       "WARNING - The copy of b/d/a.txt onto itself was answered 500 InternalError" + stored,
       "-retry:0"},
      {"501 NotImplemented",
       "-keep -move",
       upload,
       {not_implemented, not_implemented, not_implemented, upload, acl_put_back::BucketList(),
        Fixed("200 OK")},
       {"PUT " + kKey, "PUT " + kKey, "HEAD " + kKey, "GET /", "PUT " + kKey + "?acl"},
       0,
       " does not copy b/d/a.txt onto itself (it answered 501 NotImplemented), so its ETag was not "
       "re-hashed: it is stored whole and keeps the ETag of its parts '" +
           kObjectETag + "'. No further file of this put is copied onto itself.\n",
       "-retry:0"},
      // The copy gave the object the MD5 of the file, as on AWS: re-hashed.
      {"403, the copy carried out all the same",
       "-keep -move",
       upload,
       {stamp.Recording(denied), stamp.Head(kPartETag), acl_put_back::BucketList(),
        Fixed("200 OK")},
       put_back,
       0,
       "Re-applying original ACL ...\n",
       "-retry:0"},
      {"403, none under the key after it",
       "-keep -move",
       upload,
       {denied, Fixed("404 Not Found")},
       {"HEAD " + kKey},
       1,
       " - The copy of b/d/a.txt onto itself failed, and a HEAD request after it found no object "
       "under b/d/a.txt: the uploaded file was deleted since it was made. No object is under "
       "b/d/a.txt now: the ACL it had, which cannot be sent with the upload (the grantee 'r,s' "
       "cannot be written in a grant header), was not put back. " +
           the_acl + " The local file is kept (-move).\n",
       "-retry:0"},
      {"403 with an empty body, the HEAD after it refused (another account's object)",
       "-keep -move",
       upload,
       {Fixed("403 Forbidden"), Fixed("403 Forbidden"), Fixed("403 Forbidden")},
       {"PUT " + kKey, "HEAD " + kKey},
       1,
       " - The copy of b/d/a.txt onto itself failed, and b/d/a.txt could not be read after it (" +
           look_refused +
           "): whether it still holds the uploaded file is not known. Whatever b/d/a.txt holds "
           "now, the ACL it had was not put on it: that ACL cannot be sent with the upload (the "
           "grantee 'r,s' cannot be written in a grant header), and it was not put back, as the "
           "copy onto itself that follows the upload failed. " +
           the_acl + "\n",
       "-retry:0"},
      {"403, another object after it",
       "-keep -move",
       upload,
       {denied, HeadWith(16, kOtherMd5, "")},
       {"HEAD " + kKey},
       1,
       " - The copy of b/d/a.txt onto itself failed, and b/d/a.txt holds another object now, not "
       "the uploaded file (ETag '" +
           kOtherMd5 + "', 16 bytes instead of ETag '" + kObjectETag +
           "', 5 bytes). b/d/a.txt holds another object now, not the uploaded file: the ACL it had "
           "was not put on it. " +
           the_acl + " The local file is kept (-move).\n",
       "-retry:0"},
      {"403, another object carrying the copy's stamp (the copy rewrote it)",
       "-move",
       upload,
       {stamp.Recording(denied), stamp.Head(kOtherMd5 + "-3", "", 16)},
       {"HEAD " + kKey},
       1,
       " - The object under the key is not the uploaded file (ETag '" + kOtherMd5 +
           "-3', 16 bytes instead of ETag '" + kObjectETag +
           "', 5 bytes), and it carries the stamp x-amz-meta-corvants-md5recalc that the copy "
           "onto itself gave: another writer's object had replaced b/d/a.txt before that copy, "
           "which rewrote it; it is this account's now. The local file is kept (-move). b/d/a.txt "
           "carries x-amz-meta-corvants-md5recalc, which says that its ETag is the MD5 of its "
           "bytes: its ETag '" +
           kOtherMd5 + "-3' is not. Remove it with: ",
       "-retry:0"},
  };
  for (const Row& row : rows) Check(row);
}

// The copy that takes the stamp off again, refused: the same one read of
// the key decides (the look after a 412 serves, with no HEAD after it).
TEST(PutCopyRefusal, ARefusedUnstampingCopyIsJudgedByOneReadOfTheKey) {
  const Stamp stamp;
  const loopback::Reply upload = Head(kBytes.size(), kObjectETag);
  const loopback::Reply stamped =
      HeadWith(kBytes.size(), kObjectETag, kStampName + ": Tue, 02 Jan 2026 03:04:05 GMT\r\n");
  const loopback::Reply denied =
      Fixed("403 Forbidden", "<Error><Code>AccessDenied</Code><Message>m</Message></Error>");
  const std::string kms_copy = "00112233445566778899aabbccddeeff";
  const std::string unstamping =
      "The copy of b/d/a.txt onto itself that was to take off " + kStampName + " failed, and ";
  const std::string may_carry =
      "b/d/a.txt may carry x-amz-meta-corvants-md5recalc, which says that its ETag is the MD5 of "
      "its bytes: if its ETag is not, remove it with: setmeta b/d/a.txt "
      "-meta:x-amz-meta-corvants-md5recalc\n";
  const Row rows[] = {
      {"refused, the HEAD after it refused (another account's object took the key)",
       "-move",
       upload,
       {CopiedAs(kObjectETag), stamped, denied, Fixed("403 Forbidden")},
       {"HEAD " + kKey, "PUT " + kKey, "HEAD " + kKey},
       1,
       unstamping +
           "b/d/a.txt could not be read after it (403 - 403 Forbidden - Access denied or the "
           "credentials "
           "are wrong: set / load the correct Access Key ID and Secret Access Key using commands "
           "'saveauth' or 'loadauth'): whether it still holds the uploaded file is not known. " +
           may_carry,
       "-retry:0"},
      {"refused, none under the key after it",
       "-move",
       upload,
       {CopiedAs(kObjectETag), stamped, denied, Fixed("404 Not Found")},
       {"HEAD " + kKey, "PUT " + kKey, "HEAD " + kKey},
       1,
       unstamping + "a HEAD request after it found no object under b/d/a.txt: the uploaded file "
                    "was deleted since it was made. The "
                    "local file is kept (-move).\n",
       "-retry:0"},
      {"refused for its condition over the stamped object (SSE-KMS)",
       "-keep -move",
       HeadWith(kBytes.size(), kObjectETag, kKms),
       {stamp.Recording(CopiedAs(kms_copy, kKms)), stamp.Head(kms_copy, kKms), kRefused,
        stamp.Head(kms_copy, kKms), acl_put_back::BucketList(), Fixed("200 OK")},
       {"HEAD " + kKey, "PUT " + kKey, "HEAD " + kKey, "GET /", "PUT " + kKey + "?acl"},
       0,
       "WARNING - b/d/a.txt is stored whole, but it may still carry x-amz-meta-corvants-md5recalc, "
       "which says that its ETag is the MD5 of its bytes: its ETag '" +
           kms_copy + "' is not. The copy onto itself that was to take it off failed (412 - ",
       "-retry:0"},
  };
  for (const Row& row : rows) Check(row);
}

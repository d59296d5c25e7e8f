#include "selftest/hash_signature_tables.hpp"

#include <boost/date_time/posix_time/posix_time.hpp>

namespace {

// Seconds since 1970 of a UTC calendar time.
AWSV4::RequestTime UtcSeconds(int year, int month, int day, int hour, int minute) {
  namespace pt = boost::posix_time;
  const pt::ptime time(boost::gregorian::date(year, month, day),
                       pt::hours(hour) + pt::minutes(minute));
  return (time - pt::ptime(boost::gregorian::date(1970, 1, 1))).total_seconds();
}

// RFC 1321 and FIPS 180-2 vectors, and the digest of nothing.
// clang-format off
const DigestRow kDigests[] = {
  {false, "abc", "900150983cd24fb0d6963f7d28e17f72", __LINE__},
  {false, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a", __LINE__},
  {true, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1", __LINE__},
  {true, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", __LINE__},
  {true, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", __LINE__},
  {true, "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu", "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1", __LINE__},
};
constexpr std::size_t kSHA256Start = 2;

// RFC 4231 test cases 2, 1 and 3, then the two forms of the call side by side.
const HmacRow kHmacs[] = {
  {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843", 0, __LINE__},
  {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7", 0, __LINE__},
  {std::string(20, '\xaa'), std::string(50, '\xdd'), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe", 0, __LINE__},
  {"Jefe", "what do ya want for nothing?", nullptr, 4, __LINE__},
  {"ABC", "OK1", nullptr, 3, __LINE__},
  {"01234567890123456789012345678901234567890123456789", "OK1--", nullptr, 50, __LINE__},
};

// The S3 GET Object example, the IAM ListUsers example and cases of the
// published Signature Version 4 test suite (documentation credentials, not
// real keys). Signatures not published there were computed independently
// from the canonical requests.
const char* const kS3KeyId = "AKIAIOSFODNN7EXAMPLE";
const char* const kS3Secret = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
const char* const kSuiteKeyId = "AKIDEXAMPLE";
const char* const kSuiteSecret = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";
const std::string kDate = "Date:Mon, 09 Sep 2011 23:36:00 GMT";
const std::string kHost = "host: host.foo.com";
const std::string kHostNoBlank = "host:host.foo.com";
const AWSV4::RequestTime k20130524 = UtcSeconds(2013, 5, 24, 0, 0);
const AWSV4::RequestTime k20110909 = UtcSeconds(2011, 9, 9, 23, 36);

const SignatureRow kSignatures[] = {
  {k20130524, kS3Secret, kS3KeyId, "us-east-1", "s3", "GET", "/test.txt", {"Host: examplebucket.s3.amazonaws.com", "Range: bytes=0-9", "x-amz-content-sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "x-amz-date: 20130524T000000Z"}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, SignedHeaders=host;range;x-amz-content-sha256;x-amz-date, Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "iam", "POST", "https://iam.amazonaws.com", {"host: iam.amazonaws.com", "Content-type: application/x-www-form-urlencoded; charset=utf-8", "x-amz-date: 20110909T233600Z"}, "Action=ListUsers&Version=2010-05-08", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/iam/aws4_request, SignedHeaders=content-type;host;x-amz-date, Signature=ced6826de92d2bdeed8f846f0bf508e8559e98e4b0199114b84c54174deb456c", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host", "GET", "/", {kDate, kHost}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/host/aws4_request, SignedHeaders=date;host, Signature=b27ccfbfa7df52a200ff74193ca6e32d4b48b8856fab7ebf1c595d0670a7e470", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host", "GET", "/", {kDate, kHost}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/host/aws4_request, SignedHeaders=date;host, Signature=b27ccfbfa7df52a200ff74193ca6e32d4b48b8856fab7ebf1c595d0670a7e470", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host", "GET", "/./foo", {kDate, kHost}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/host/aws4_request, SignedHeaders=date;host, Signature=910e4d6c9abafaf87898e1eb4c929135782ea25bb0279703146455745391e63a", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host", "POST", "/", {kDate, kHost, "ZOO:zoobar", "zoo:foobar", "zoo:zoobar"}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/host/aws4_request, SignedHeaders=date;host;zoo, Signature=54afcaaf45b331f81cd2edb974f7b824ff4dd594cbbaa945ed636b48477368ed", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host", "POST", "/", {kDate, kHost, "p:z", "p:a", "p:p", "p:a"}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/host/aws4_request, SignedHeaders=date;host;p, Signature=d2973954263943b11624a11d1c963ca81fb274169c7868b2858c04f083199e3d", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host", "POST", "/", {kDate, kHost, "p: phfft "}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/host/aws4_request, SignedHeaders=date;host;p, Signature=debf546796015d6f6ded8626f5ce98597c33b47b9164cf6b17b4642036fcb592", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host", "GET", "/foo/..", {kDate, kHost}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/host/aws4_request, SignedHeaders=date;host, Signature=b27ccfbfa7df52a200ff74193ca6e32d4b48b8856fab7ebf1c595d0670a7e470", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host", "POST", "/", {kDate, kHostNoBlank}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/host/aws4_request, SignedHeaders=date;host, Signature=22902d79e148b64e7571c3565769328423fe276eae4b26f83afceda9e767f726", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host", "POST", "/", {kDate, kHostNoBlank, "ZOO:zoobar"}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/host/aws4_request, SignedHeaders=date;host;zoo, Signature=b7a95a52518abbca0964a999a880429ab734f35ebbf1235bd79a5de87756dc4a", __LINE__},
  {k20110909, kSuiteSecret, kSuiteKeyId, "us-east-1", "host", "POST", "/", {kDate, kHostNoBlank, "zoo:ZOOBAR"}, "", "Authorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20110909/us-east-1/host/aws4_request, SignedHeaders=date;host;zoo, Signature=273313af9d0c265c531e11db70bbd653f3ba074c1009239e8559d3987039cad7", __LINE__},
};
// clang-format on

}  // namespace

std::span<const DigestRow> DigestRows() {
  return kDigests;
}
std::size_t SHA256DigestStart() {
  return kSHA256Start;
}
std::span<const HmacRow> HmacRows() {
  return kHmacs;
}
std::span<const SignatureRow> SignatureRows() {
  return kSignatures;
}

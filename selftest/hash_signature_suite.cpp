#include "selftest/hash_signature_suite.hpp"

#include <sstream>

#include "foundation/hashes.hpp"
#include "platform/console_print.hpp"
#include "s3client/signature_v4.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/hash_signature_tables.hpp"
#include "selftest/source_literal.hpp"

namespace {

void CheckDigests() {
  const auto rows = DigestRows();
  // One stream for every input: its state is cleared and its text replaced.
  std::istringstream stream;
  platform::ConsolePrintf("Testing MD5 ...\n");
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (index == SHA256DigestStart()) platform::ConsolePrintf("Testing SHA256 ...\n");
    const DigestRow& row = rows[index];
    stream.clear();
    stream.str(row.input);
    unsigned char md5[kMaxDigestLength];
    const std::size_t mdLen = CalculateHash(md5, &stream, 0, kNoFile, row.sha256);
    TestCheck(Hash2String(md5, mdLen) == row.expected,
              "Hash2String(md5,mdLen) == " + SourceLiteral(row.expected), row.line);
  }
}

void CheckHmacs() {
  platform::ConsolePrintf("Testing HMAC SHA256 ...\n");
  for (const HmacRow& row : HmacRows()) {
    const std::string call = "AWSV4::hmac_sha256_base16(" + SourceLiteral(row.key) + ", " +
                             SourceLiteral(row.message) + ")";
    const std::string text_key = AWSV4::hmac_sha256_base16(row.key, row.message);
    if (row.expected != nullptr) {
      TestCheck(text_key == row.expected, call + " == " + SourceLiteral(row.expected), row.line);
      continue;
    }
    const auto* key_bytes = reinterpret_cast<const unsigned char*>(row.key.data());
    TestCheck(text_key == AWSV4::hmac_sha256_base16(key_bytes, row.key_length, row.message),
              call + " == AWSV4::hmac_sha256_base16((const unsigned char*)" +
                  SourceLiteral(row.key) + ", " + std::to_string(row.key_length) + ", " +
                  SourceLiteral(row.message) + ")",
              row.line);
  }
}

void CheckSignatures() {
  platform::ConsolePrintf("Testing AWS V4 signature ... \n");
  for (const SignatureRow& row : SignatureRows()) {
    const std::string header = AWSV4::calculate_signature_header(
        row.time, row.secret, row.key_id, row.region, row.service,
        AWSV4::STRING_TO_SIGN_ALGO_SHA256, row.method, row.uri, row.headers, row.payload);
    TestCheck(header == row.expected,
              "AWSV4::calculate_signature_header(request_date, secret, access_key_id, region, "
              "service, AWSV4::STRING_TO_SIGN_ALGO_SHA256, method, uri, headers, payload) == " +
                  SourceLiteral(row.expected),
              row.line);
  }
}

}  // namespace

void TestHashAndSignature() {
  CheckDigests();
  CheckHmacs();
  CheckSignatures();
}

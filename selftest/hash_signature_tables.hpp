#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "s3client/signature_v4.hpp"

// The published test vectors and own cases of the digest, HMAC and
// Signature Version 4 checks, each with the source line it is written on.

struct DigestRow {
  bool sha256;  // else MD5
  const char* input;
  const char* expected;  // lower-case hexadecimal
  int line;
};

// With expected set: the text-key HMAC of the message must equal it. Without:
// the text-key and the byte-key form (key_length bytes) must agree.
struct HmacRow {
  std::string key;
  std::string message;
  const char* expected;
  std::size_t key_length;
  int line;
};

struct SignatureRow {
  AWSV4::RequestTime time;
  const char* secret;
  const char* key_id;
  const char* region;
  const char* service;
  const char* method;
  const char* uri;
  std::vector<std::string> headers;
  const char* payload;
  const char* expected;  // the whole "Authorization: ..." line
  int line;
};

// MD5 and SHA-256 (6 rows; the SHA-256 rows start at SHA256DigestStart()).
std::span<const DigestRow> DigestRows();
std::size_t SHA256DigestStart();
// HMAC-SHA256 (6 rows).
std::span<const HmacRow> HmacRows();
// Signature header lines (12 rows).
std::span<const SignatureRow> SignatureRows();

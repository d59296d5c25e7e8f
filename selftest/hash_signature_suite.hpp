#pragma once

// MD5 and SHA-256 of streams, HMAC-SHA256 in both key forms and Signature
// Version 4 header lines against published vectors (24 checks), each part
// after a header line of its own.
void TestHashAndSignature();

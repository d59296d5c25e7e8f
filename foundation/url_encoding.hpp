#pragma once
#include <string>

// Percent-encoding of S3 keys for request paths and queries.

// Letters A-Z, a-z and digits 0-9: the only bytes that stay as they are.
bool IsURLSafeChar(unsigned char byte);

// The percent-encoded form of a UTF-8 key, every byte of it: a blank becomes
// "%20", every other byte but letters and digits "%" and two lower-case
// hexadecimal digits, a zero byte ("%00") and the bytes of an ill-formed
// sequence too.
std::string URLEncode(const std::string& key);

// URLEncode with every "/" kept as it is: a key as the source of a copy
// (x-amz-copy-source) names it. The SDKs write it so, and some services
// (s3rver) do not decode "%2f" there.
std::string URLEncodeKeepingSlashes(const std::string& key);

// The UTF-16 form of a UTF-8 text (up to its first zero byte), cut at the
// first ill-formed or incomplete sequence.
std::u16string UTF8ToNewWideBuffer(const std::string& text);

// Percent-encodes a UTF-16 text (up to its first zero unit), cut at the first
// unpaired surrogate.
std::string URLEncodeWide(const std::u16string& text);

// The value of two hexadecimal digits; -1 when either is no digit.
int HexPairToByte(char high, char low);

// Replaces every from by to.
void ReplaceCharInPlace(std::string& text, char from, char to);

// The bytes a percent-encoded text stands for: "%xx" as that byte, '%'
// without two hexadecimal digits dropped, every other byte as it is, zero
// bytes included. Undoes URLEncode.
std::string PercentDecode(const std::string& text);

// Decodes '+' as a blank and "%xx" as a byte ('%' without two digits is
// dropped), then reads the bytes as UTF-8 like UTF8ToNewWideBuffer.
std::u16string URLDecodeToWide(const std::string& text);

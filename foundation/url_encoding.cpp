#include "foundation/url_encoding.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/unicode_buffers.hpp"

namespace {

std::string UpToZero(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool IsURLSafeChar(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9');
}

namespace {

std::string PercentEncodeBytes(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsURLSafeChar(byte)) {
      out += c;
    } else if (byte == ' ') {
      out += "%20";
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof(escaped), "%%%02x", byte);
      out += escaped;
    }
  }
  return out;
}

}  // namespace

std::u16string UTF8ToNewWideBuffer(const std::string& text) {
  const std::string source = UpToZero(text);
  std::u16string buffer(source.size() + 1, u'\0');
  std::size_t written = 0;
  DecodeUTF8ToUTF16(source.data(), source.data() + source.size(), buffer.data(),
                    buffer.data() + buffer.size(), strictConversion, &written);
  buffer.resize(written);
  return buffer;
}

std::string URLEncodeWide(const std::u16string& text) {
  const std::u16string source = text.substr(0, text.find(u'\0'));
  // Three bytes per unit is the most any UTF-16 text needs.
  std::string utf8(source.size() * 3 + 1, '\0');
  std::size_t written = 0;
  EncodeUTF16AsUTF8(source.data(), source.data() + source.size(), utf8.data(),
                    utf8.data() + utf8.size(), strictConversion, &written);
  return PercentEncodeBytes(utf8.substr(0, written));
}

std::string URLEncode(const std::string& key) {
  // Byte by byte, not through UTF-16, and past a zero byte: a key cut at a
  // stray or zero byte would name another object, or with nothing left the
  // bucket itself, and a DELETE or PUT would then change that instead. The
  // encoder has no way to say no, so it hides nothing: whether a key holding
  // a zero byte may go out is for the one who sends it to decide, on "%00".
  return PercentEncodeBytes(key);
}

std::string URLEncodeKeepingSlashes(const std::string& key) {
  // "/" is never a byte of a longer UTF-8 sequence: the pieces between
  // slashes are whole.
  std::string encoded;
  std::size_t start = 0;
  for (std::size_t slash = key.find('/'); slash != std::string::npos;
       slash = key.find('/', start)) {
    encoded += PercentEncodeBytes(key.substr(start, slash - start)) + "/";
    start = slash + 1;
  }
  return encoded + PercentEncodeBytes(key.substr(start));
}

int HexPairToByte(char high, char low) {
  const int h = HexDigit(high);
  const int l = HexDigit(low);
  if (h < 0 || l < 0) return -1;
  return h * 16 + l;
}

void ReplaceCharInPlace(std::string& text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
}

std::string PercentDecode(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    const int value = i + 2 < text.size() ? HexPairToByte(text[i + 1], text[i + 2]) : -1;
    if (value >= 0) {
      bytes += static_cast<char>(value);
      i += 2;
    }
  }
  return bytes;
}

std::u16string URLDecodeToWide(const std::string& text) {
  std::string source = UpToZero(text);
  ReplaceCharInPlace(source, '+', ' ');
  return UTF8ToNewWideBuffer(PercentDecode(source));
}

/*
 * Builds the labelled version list, turning packed version numbers into dotted text and a parser
 * version held as wide text into UTF-8.
 */
#include "shell/library_versions.hpp"

#include <Poco/Environment.h>
#include <cryptopp/cryptlib.h>
#include <curl/curl.h>
#include <mpParserBase.h>
#include <openssl/crypto.h>

#include <boost/version.hpp>
#include <curlpp/cURLpp.hpp>

#include "foundation/unicode.hpp"

namespace {

std::string Dotted(unsigned major, unsigned minor, unsigned patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::string Narrow(const std::string& text) {
  return text;
}
// The overload that matches the type of the parser's version string is picked at compile time.
std::string Narrow(const std::wstring& text) {
  return WideToUTF8(text);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> LibraryVersions() {
  const unsigned cryptopp = static_cast<unsigned>(CryptoPP::LibraryVersion());
  const Poco::UInt32 poco = Poco::Environment::libraryVersion();
  // Boost packs its version as major*100000 + minor*100 + patch, so 102030 gives 1.20.30. The
  // Crypto++ number keeps minor and patch in its last two decimal digits, so 123 gives 1.2.3. Poco
  // keeps major, minor and patch in its top three bytes, and the lowest byte is dropped.
  return {
      {"OpenSSL   : ", OpenSSL_version(OPENSSL_VERSION)},
      {"Libcurl   : ", curl_version()},
      {"Libcurlpp : ", LIBCURLPP_VERSION},
      {"Boost     : ",
       Dotted(BOOST_VERSION / 100000, BOOST_VERSION / 100 % 1000, BOOST_VERSION % 100)},
      {"Crypto++  : ", Dotted(cryptopp / 100, cryptopp / 10 % 10, cryptopp % 10)},
      {"Poco      : ", Dotted(poco >> 24, (poco >> 16) & 0xFF, (poco >> 8) & 0xFF)},
      {"Parser    : ", Narrow(mup::ParserXBase::GetVersion())},
  };
}

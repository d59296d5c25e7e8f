#include "s3client/xml_namespace_check.hpp"

#include <expat.h>

#include <cstring>
#include <memory>

namespace {

constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr const char* kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// One parser per thread, reset for each text. Names come back as the
// namespace, a separator no text can hold (a control character) and the
// local name; only the verdict is used.
XML_Parser ThreadParser() {
  thread_local std::unique_ptr<XML_ParserStruct, ParserFree> parser(
      XML_ParserCreateNS("UTF-8", '\x01'));
  if (parser != nullptr) XML_ParserReset(parser.get(), "UTF-8");
  return parser.get();
}

bool IsNameEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '=';
}

// The name of the start tag or attribute the parser stopped at, when it
// has a prefix.
std::string PrefixedNameAt(std::string_view xml, long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= xml.size()) return std::string();
  std::size_t at = static_cast<std::size_t>(index);
  if (xml[at] == '<') ++at;
  std::size_t end = at;
  while (end < xml.size() && !IsNameEnd(xml[end])) ++end;
  const std::string_view name = xml.substr(at, end - at);
  return name.find(':') == std::string_view::npos ? std::string() : std::string(name);
}

}  // namespace

bool NeedsNamespaceCheck(const char* name) {
  return std::strchr(name, ':') != nullptr;
}

bool NeedsNamespaceCheck(const char* name, const char* value) {
  if (NeedsNamespaceCheck(name)) return true;
  return std::strcmp(name, "xmlns") == 0 &&
         (std::strcmp(value, kXmlNamespace) == 0 || std::strcmp(value, kXmlnsNamespace) == 0);
}

ReplyFault CheckXmlNamespaces(std::string_view xml, std::string& detail) {
  XML_Parser parser = ThreadParser();
  if (parser == nullptr) return ReplyFault::kMalformed;
  if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK) {
    return ReplyFault::kNone;
  }
  if (XML_GetErrorCode(parser) != XML_ERROR_UNBOUND_PREFIX) return ReplyFault::kMalformed;
  detail = PrefixedNameAt(xml, XML_GetCurrentByteIndex(parser));
  return ReplyFault::kUndeclaredPrefix;
}

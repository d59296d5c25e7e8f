#include "s3client/xml_parser_refusal.hpp"

#include <cstdint>

#include "s3client/xml_character_references.hpp"
#include "s3client/xml_forbidden_characters.hpp"

namespace {

ReplyFault FaultOfError(XML_Error error) {
  switch (error) {
    case XML_ERROR_UNDEFINED_ENTITY:
      return ReplyFault::kUndefinedEntity;
    case XML_ERROR_BAD_CHAR_REF:
      return ReplyFault::kBadCharacterReference;
    default:
      return ReplyFault::kMalformed;
  }
}

bool IsPredefined(std::string_view body) {
  return body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos";
}

// The reference the parser refused, from where it stopped (the reference
// itself, or the start tag whose attribute holds it).
std::string RefusedReference(std::string_view xml, std::size_t from, ReplyFault fault) {
  constexpr std::size_t kLongest = 40;
  for (std::size_t amp = xml.find('&', from); amp != std::string_view::npos;
       amp = xml.find('&', amp + 1)) {
    const std::size_t semi = xml.find(';', amp);
    if (semi == std::string_view::npos) break;
    const std::string_view body = xml.substr(amp + 1, semi - amp - 1);
    const bool character = !body.empty() && body[0] == '#';
    uint32_t code = 0;
    const bool wanted = fault == ReplyFault::kBadCharacterReference
                            ? character && !CharacterReferenceCode(body, code)
                            : !character && !IsPredefined(body);
    if (!wanted) continue;
    if (semi - amp >= kLongest) return std::string(xml.substr(amp, kLongest)) + "...";
    return std::string(xml.substr(amp, semi - amp + 1));
  }
  return std::string();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What follows the closed document element, where the parser stopped:
// another element, text, or broken markup (an unclosed comment, a stray end
// tag), which is malformed like anywhere else.
ReplyFault AfterDocumentElement(std::string_view xml, std::size_t epilog, std::string& detail) {
  while (epilog < xml.size() && IsBlank(xml[epilog])) ++epilog;
  if (epilog >= xml.size()) return ReplyFault::kMalformed;
  const ReplyFault character = CharacterFaultAt(xml, epilog, detail);
  if (character != ReplyFault::kNone) return character;
  if (xml[epilog] != '<') {
    detail = "text";
    return ReplyFault::kAfterDocumentElement;
  }
  const char next = epilog + 1 < xml.size() ? xml[epilog + 1] : '\0';
  if (next == '!' || next == '?' || next == '/' || IsBlank(next) || next == '\0') {
    return ReplyFault::kMalformed;
  }
  detail = "element";
  return ReplyFault::kAfterDocumentElement;
}

}  // namespace

ReplyFault ParserRefusal(XML_Parser parser, std::string_view xml, std::size_t epilog,
                         std::string& detail) {
  const ReplyFault fault = FaultOfError(XML_GetErrorCode(parser));
  const bool reference =
      fault == ReplyFault::kUndefinedEntity || fault == ReplyFault::kBadCharacterReference;
  if (epilog != std::string_view::npos && !reference) {
    return AfterDocumentElement(xml, epilog, detail);
  }
  const long index = XML_GetCurrentByteIndex(parser);
  const std::size_t at = index < 0 ? xml.size() : static_cast<std::size_t>(index);
  if (reference) {
    detail = RefusedReference(xml, at, fault);
    return fault;
  }
  // A character no document may hold where the parser stopped is named.
  const ReplyFault character = CharacterFaultAt(xml, at, detail);
  return character != ReplyFault::kNone ? character : fault;
}

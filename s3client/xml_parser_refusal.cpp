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
    case XML_ERROR_UNBOUND_PREFIX:
      return ReplyFault::kUndeclaredPrefix;
    default:
      // A reserved prefix or namespace bound, a name of two colons...
      return ReplyFault::kMalformed;
  }
}

bool IsPredefined(std::string_view body) {
  return body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos";
}

// The longest reference shown whole; longer ones are shown cut.
constexpr std::size_t kLongestShown = 40;

// The reference the parser refused, from where it stopped (the reference
// itself, or the start tag whose attribute holds it). Each "&" is looked at
// only as far as a shown reference reaches, so that the search is as long as
// the text however many "&" it holds.
std::string RefusedReference(std::string_view xml, std::size_t from, ReplyFault fault) {
  for (std::size_t amp = xml.find('&', from); amp != std::string_view::npos;
       amp = xml.find('&', amp + 1)) {
    const std::string_view start = xml.substr(amp, kLongestShown);
    const std::size_t semi = start.find(';');
    if (semi == std::string_view::npos) {
      // A name this long is no entity of XML's own, nor a reference this
      // long one to a character the parser took.
      const bool character = start.substr(0, 2) == "&#";
      if (character == (fault == ReplyFault::kBadCharacterReference)) {
        return std::string(start) + "...";
      }
      continue;
    }
    const std::string_view body = start.substr(1, semi - 1);
    const bool character = !body.empty() && body[0] == '#';
    uint32_t code = 0;
    const bool wanted = fault == ReplyFault::kBadCharacterReference
                            ? character && !CharacterReferenceCode(body, code)
                            : !character && !IsPredefined(body);
    if (wanted) return std::string(start.substr(0, semi + 1));
  }
  return std::string();
}

bool IsNameEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '=';
}

// The name of the start tag or attribute the parser stopped at, when it
// has a prefix.
std::string PrefixedNameAt(std::string_view xml, std::size_t at) {
  if (at >= xml.size()) return std::string();
  if (xml[at] == '<') ++at;
  std::size_t end = at;
  while (end < xml.size() && !IsNameEnd(xml[end])) ++end;
  const std::string_view name = xml.substr(at, end - at);
  return name.find(':') == std::string_view::npos ? std::string() : std::string(name);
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
  if (fault == ReplyFault::kUndeclaredPrefix) {
    detail = PrefixedNameAt(xml, at);
    return fault;
  }
  // A character no document may hold where the parser stopped is named.
  const ReplyFault character = CharacterFaultAt(xml, at, detail);
  return character != ReplyFault::kNone ? character : fault;
}

#include <expat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "s3client/reply_limits.hpp"
#include "s3client/xml_character_references.hpp"

// A reply is read only when it is one whole XML document: the tree parser
// underneath is lenient (it keeps an unknown entity as literal text, skips a
// document type and passes over what follows the document element), so a
// strict parser reads the text first. It also measures the text: the tree
// parser recurses once per open element, so the nesting must be known before
// it runs. References to control characters are read as XML 1.1 reads them
// (see WithControlReferencesAsBlanks).

namespace {

struct ScanState {
  XML_Parser parser = nullptr;
  ReplyFault fault = ReplyFault::kNone;
  int depth = 0;
  std::size_t nodes = 0;
  bool in_text = false;  // a run of text is one node, however expat splits it
  // Where what follows the document element starts: past its end tag, then
  // past each comment or instruction after it; npos while it is open.
  std::size_t epilog = std::string_view::npos;
};

// Just past the markup the parser is reporting.
std::size_t EndOfEvent(const ScanState& state) {
  return static_cast<std::size_t>(XML_GetCurrentByteIndex(state.parser) +
                                  XML_GetCurrentByteCount(state.parser));
}

void Stop(ScanState& state, ReplyFault fault) {
  if (state.fault == ReplyFault::kNone) state.fault = fault;
  XML_StopParser(state.parser, XML_FALSE);
}

void Count(ScanState& state, std::size_t nodes) {
  state.nodes += nodes;
  if (state.nodes > kMaxReplyNodes) Stop(state, ReplyFault::kTooManyNodes);
}

ScanState& StateOf(void* data) {
  return *static_cast<ScanState*>(data);
}

void OnStart(void* data, const XML_Char*, const XML_Char** attributes) {
  ScanState& state = StateOf(data);
  state.in_text = false;
  std::size_t nodes = 1;
  for (const XML_Char** a = attributes; *a != nullptr; a += 2) ++nodes;
  Count(state, nodes);
  if (++state.depth > kMaxReplyNesting) Stop(state, ReplyFault::kTooDeep);
}

void OnEnd(void* data, const XML_Char*) {
  ScanState& state = StateOf(data);
  state.in_text = false;
  if (--state.depth == 0) state.epilog = EndOfEvent(state);
}

void OnText(void* data, const XML_Char*, int) {
  ScanState& state = StateOf(data);
  if (state.in_text) return;
  state.in_text = true;
  Count(state, 1);
}

// Comments, processing instructions and CDATA sections are one node each.
void OnOther(void* data) {
  ScanState& state = StateOf(data);
  state.in_text = false;
  if (state.depth == 0 && state.epilog != std::string_view::npos) state.epilog = EndOfEvent(state);
  Count(state, 1);
}

void OnComment(void* data, const XML_Char*) {
  OnOther(data);
}

void OnInstruction(void* data, const XML_Char*, const XML_Char*) {
  OnOther(data);
}

void OnCdataStart(void* data) {
  OnOther(data);
  StateOf(data).in_text = true;
}

void OnCdataEnd(void* data) {
  StateOf(data).in_text = false;
}

// No reply of the service declares a document type; one that does could
// declare entities of its own.
void OnDocumentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  Stop(StateOf(data), ReplyFault::kDocumentType);
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// One parser per thread, reset for each text. The encoding is fixed to
// UTF-8 whatever the text declares: the readers take its bytes as UTF-8.
XML_Parser ThreadParser() {
  thread_local std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
  if (parser != nullptr) XML_ParserReset(parser.get(), "UTF-8");
  return parser.get();
}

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

// A character reference the check refuses: one to no character (see
// CharacterReferenceCode) or to a non-character XML never allows.
bool IsRefusedCharacterReference(std::string_view body) {
  uint32_t code = 0;
  return !CharacterReferenceCode(body, code) || code == 0xFFFE || code == 0xFFFF;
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
    const bool wanted = fault == ReplyFault::kBadCharacterReference
                            ? character && IsRefusedCharacterReference(body)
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
  if (xml[epilog] != '<') {
    // A control character is no text of XML at all.
    if (static_cast<unsigned char>(xml[epilog]) < 0x20) return ReplyFault::kMalformed;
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

ReplyFault RefusalOf(std::string_view xml, const ScanState& state, std::string& detail) {
  const ReplyFault fault = FaultOfError(XML_GetErrorCode(state.parser));
  if (state.epilog != std::string_view::npos && fault != ReplyFault::kUndefinedEntity &&
      fault != ReplyFault::kBadCharacterReference) {
    return AfterDocumentElement(xml, state.epilog, detail);
  }
  const long index = XML_GetCurrentByteIndex(state.parser);
  const std::size_t at = index < 0 ? xml.size() : static_cast<std::size_t>(index);
  if (fault == ReplyFault::kUndefinedEntity || fault == ReplyFault::kBadCharacterReference) {
    detail = RefusedReference(xml, at, fault);
  }
  return fault;
}

}  // namespace

ReplyFault CheckXmlReply(std::string_view xml, std::string* detail) {
  if (detail != nullptr) detail->clear();
  if (xml.size() > kMaxTreeReplyBytes) return ReplyFault::kTooLarge;
  XML_Parser parser = ThreadParser();
  if (parser == nullptr) return ReplyFault::kMalformed;
  ScanState state;
  state.parser = parser;
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  XML_SetCommentHandler(parser, OnComment);
  XML_SetProcessingInstructionHandler(parser, OnInstruction);
  XML_SetCdataSectionHandler(parser, OnCdataStart, OnCdataEnd);
  XML_SetStartDoctypeDeclHandler(parser, OnDocumentType);
  std::string copy;
  const std::string_view readable = WithControlReferencesAsBlanks(xml, copy);
  const XML_Status status =
      XML_Parse(parser, readable.data(), static_cast<int>(readable.size()), XML_TRUE);
  if (state.fault != ReplyFault::kNone) return state.fault;
  if (status == XML_STATUS_OK) return ReplyFault::kNone;
  std::string found;
  const ReplyFault fault = RefusalOf(xml, state, found);
  if (detail != nullptr) *detail = std::move(found);
  return fault;
}

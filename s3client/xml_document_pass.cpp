#include "s3client/xml_document_pass.hpp"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/display_text.hpp"
#include "s3client/xml_character_references.hpp"
#include "s3client/xml_encoding.hpp"
#include "s3client/xml_forbidden_characters.hpp"
#include "s3client/xml_namespace_bound.hpp"
#include "s3client/xml_namespaces.hpp"
#include "s3client/xml_parser_refusal.hpp"
#include "s3client/xml_pending_markup.hpp"
#include "s3client/xml_tree_builder.hpp"

// A reply is read only when it is one whole XML document of S3 in UTF-8, and
// it is read in one pass of a strict parser that checks, measures and builds
// the tree at once (the parser never recurses, so the nesting is bounded by
// the count, not by the stack; it reads namespaces, so elements are known by
// namespace and local name). The text of an element is taken from the
// reply's own bytes where the parser would change it: line ends stay as they
// came (RGW writes a key's CR as it is), and the characters XML does not
// allow but keys hold are read as they are (see ParserReadableText).

namespace {

struct PassState {
  XML_Parser parser = nullptr;
  std::string_view original;          // the reply as it came
  XmlTreeBuilder* builder = nullptr;  // null when only checked
  bool raw_changed = false;           // the parser reads U+FFFD for a U+FFFE or U+FFFF as it is
  ReplyFault fault = ReplyFault::kNone;
  std::string detail;
  int depth = 0;
  std::size_t nodes = 0;
  std::size_t attributes = 0;  // and namespace declarations
  bool in_text = false;        // a run of text is one node, however the parser splits it
  bool in_cdata = false;
  // Where what follows the document element starts: past its end tag, then
  // past each comment or instruction after it; npos while it is open.
  std::size_t epilog = std::string_view::npos;
  std::string root;  // see XmlPassResult
  bool root_of_s3 = true;
  std::string document_space;  // see DocumentNamespace
};

// Where the markup the parser is reporting lies in the text.
std::string_view EventText(const PassState& state) {
  const long index = XML_GetCurrentByteIndex(state.parser);
  const int count = XML_GetCurrentByteCount(state.parser);
  if (index < 0 || count <= 0 || static_cast<std::size_t>(index) >= state.original.size()) {
    return std::string_view();
  }
  return state.original.substr(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
}

std::size_t EndOfEvent(const PassState& state) {
  return static_cast<std::size_t>(XML_GetCurrentByteIndex(state.parser) +
                                  XML_GetCurrentByteCount(state.parser));
}

void Stop(PassState& state, ReplyFault fault, std::string detail = std::string()) {
  if (state.fault == ReplyFault::kNone) {
    state.fault = fault;
    state.detail = std::move(detail);
  }
  XML_StopParser(state.parser, XML_FALSE);
}

void Count(PassState& state, std::size_t nodes) {
  state.nodes += nodes;
  if (state.nodes > kMaxReplyNodes) Stop(state, ReplyFault::kTooManyNodes);
}

// Attributes and namespace declarations are nodes too.
void CountAttributes(PassState& state, std::size_t attributes) {
  Count(state, attributes);
  state.attributes += attributes;
  if (state.attributes > kMaxReplyAttributes) Stop(state, ReplyFault::kTooManyAttributes);
}

PassState& StateOf(void* data) {
  return *static_cast<PassState*>(data);
}

// A builder step that cannot complete (no memory) ends the pass.
template <typename Step>
void Build(PassState& state, Step step) {
  if (state.builder == nullptr || state.fault != ReplyFault::kNone) return;
  try {
    step(*state.builder);
  } catch (const std::exception&) {
    Stop(state, ReplyFault::kTooLarge);
  }
}

// Comes before the start of the element that declares the namespace, one
// call for each declaration as the parser binds it: each is counted as it
// comes.
void OnNamespaceDeclaration(void* data, const XML_Char* prefix, const XML_Char* space) {
  PassState& state = StateOf(data);
  CountAttributes(state, 1);
  Build(state, [&](XmlTreeBuilder& builder) { builder.Declare(prefix, space); });
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  PassState& state = StateOf(data);
  state.in_text = false;
  std::size_t count = 0;
  for (const XML_Char** a = attributes; *a != nullptr; a += 2) ++count;
  // Counted before anything of the element is looked at or built.
  Count(state, 1);
  CountAttributes(state, count);
  if (state.fault != ReplyFault::kNone) return;
  if (++state.depth > kMaxReplyNesting) Stop(state, ReplyFault::kTooDeep);
  const XmlName element = SplitXmlName(name);
  if (state.depth == 1 && state.epilog == std::string_view::npos) {
    state.root = element.local;
    state.root_of_s3 = IsS3Element(element);
    state.document_space = DocumentNamespace(element);
  }
  if (!IsReadElement(element, state.document_space))
    Stop(state, ReplyFault::kForeignNamespace, ForeignElementText(element));
  // Only an element's text may hold U+FFFE or U+FFFF; the parser read its
  // attributes with U+FFFD instead.
  std::string character;
  if (state.raw_changed && HoldsRawNonCharacter(EventText(state), character)) {
    Stop(state, ReplyFault::kForbiddenCharacter, character);
  }
  Build(state, [&](XmlTreeBuilder& builder) { builder.Open(element.local, attributes); });
}

void OnEnd(void* data, const XML_Char*) {
  PassState& state = StateOf(data);
  state.in_text = false;
  if (--state.depth == 0) state.epilog = EndOfEvent(state);
  Build(state, [](XmlTreeBuilder& builder) { builder.Close(); });
}

// The text as the reply holds it: a reference decoded (one to a character
// the parser was given a blank for included), anything else as it came.
void AppendText(PassState& state, const XML_Char* parsed, int length) {
  Build(state, [&](XmlTreeBuilder& builder) {
    const std::string_view raw = EventText(state);
    uint32_t code = 0;
    if (raw.empty() || (!state.in_cdata && raw[0] == '&')) {
      if (raw.size() > 2 && raw[1] == '#' &&
          CharacterReferenceCode(raw.substr(1, raw.size() - 2), code)) {
        builder.AppendCodePoint(code);
      } else {
        builder.AppendText(std::string_view(parsed, static_cast<std::size_t>(length)));
      }
    } else {
      builder.AppendText(raw);
    }
  });
}

void OnText(void* data, const XML_Char* text, int length) {
  PassState& state = StateOf(data);
  if (!state.in_text) {
    state.in_text = true;
    Count(state, 1);
  }
  AppendText(state, text, length);
}

// Comments, processing instructions and CDATA sections are one node each.
void OnOther(void* data) {
  PassState& state = StateOf(data);
  state.in_text = false;
  if (state.depth == 0 && state.epilog != std::string_view::npos) state.epilog = EndOfEvent(state);
  Count(state, 1);
}

void OnComment(void* data, const XML_Char* text) {
  OnOther(data);
  PassState& state = StateOf(data);
  // Its text as it came, between "<!--" and "-->".
  std::string_view raw = EventText(state);
  raw = raw.size() >= 7 ? raw.substr(4, raw.size() - 7) : std::string_view(text);
  Build(state, [&](XmlTreeBuilder& builder) { builder.AddComment(raw); });
}

void OnInstruction(void* data, const XML_Char*, const XML_Char*) {
  OnOther(data);
}

void OnCdataStart(void* data) {
  OnOther(data);
  PassState& state = StateOf(data);
  state.in_text = true;
  state.in_cdata = true;
}

void OnCdataEnd(void* data) {
  PassState& state = StateOf(data);
  state.in_text = false;
  state.in_cdata = false;
}

// The encoding the XML declaration names: the parser reads the text as UTF-8
// whatever it says, so a reply that says otherwise is not read.
void OnDeclaration(void* data, const XML_Char*, const XML_Char* encoding, int) {
  if (encoding != nullptr && !IsUtf8EncodingName(encoding)) {
    Stop(StateOf(data), ReplyFault::kOtherEncoding, DisplayText(encoding));
  }
}

// No reply of the service declares a document type; one that does could
// declare entities of its own. The root it names ("html") still tells what
// the document means to be.
void OnDocumentType(void* data, const XML_Char* root, const XML_Char*, const XML_Char*, int) {
  PassState& state = StateOf(data);
  if (root != nullptr) {
    const std::string_view written(root);
    const std::size_t colon = written.find(':');
    state.root = colon == std::string_view::npos ? written : written.substr(colon + 1);
  }
  Stop(state, ReplyFault::kDocumentType);
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

using ParserHolder = std::unique_ptr<XML_ParserStruct, ParserFree>;

// A parser keeps what it grew to hold (a copy of the text, the tables of
// the names it read) for the next text; after a text larger than this, or
// one it was stopped in, it is freed instead.
constexpr std::size_t kKeptParserBytes = std::size_t{1} << 20;

ParserHolder& ThreadParserHolder() {
  thread_local ParserHolder parser;
  return parser;
}

// One parser per thread, reset for each text. The encoding is fixed to
// UTF-8 whatever the text declares: the readers take its bytes as UTF-8.
// Names come with their namespaces and prefixes (see xml_namespaces.hpp).
XML_Parser ThreadParser() {
  ParserHolder& parser = ThreadParserHolder();
  if (parser == nullptr) parser.reset(XML_ParserCreateNS("UTF-8", kXmlNameSeparator));
  if (parser == nullptr) return nullptr;
  if (!XML_ParserReset(parser.get(), "UTF-8")) {
    parser.reset();
    return nullptr;
  }
  XML_SetReturnNSTriplet(parser.get(), XML_TRUE);
  return parser.get();
}

// Ends the use of the thread's parser for one text.
void ReleaseThreadParser(std::size_t text_bytes, bool stopped) {
  if (text_bytes > kKeptParserBytes || stopped) ThreadParserHolder().reset();
}

void SetHandlers(XML_Parser parser, PassState& state) {
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  XML_SetCommentHandler(parser, OnComment);
  XML_SetProcessingInstructionHandler(parser, OnInstruction);
  XML_SetCdataSectionHandler(parser, OnCdataStart, OnCdataEnd);
  XML_SetStartDoctypeDeclHandler(parser, OnDocumentType);
  XML_SetXmlDeclHandler(parser, OnDeclaration);
  XML_SetStartNamespaceDeclHandler(parser, OnNamespaceDeclaration);
}

// From crowded markup on, the text is given to the parser in pieces of this
// size, or up to the end of markup it holds unread or that a piece starts
// with (see xml_pending_markup.hpp).
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

// Whether the parser may read a start tag of `attributes`: within the
// bounds of a reply; otherwise the pass stops before it does.
bool AllowsStartTag(PassState& state, std::size_t attributes) {
  if (state.attributes + attributes > kMaxReplyAttributes) {
    Stop(state, ReplyFault::kTooManyAttributes);
  } else if (state.nodes + 1 + attributes > kMaxReplyNodes) {
    Stop(state, ReplyFault::kTooManyNodes);
  }
  return state.fault == ReplyFault::kNone;
}

// How much of the text from `fed` on the parser is given next: a piece, or
// when it holds markup unread or the text goes on with markup, up to that
// markup's end. Markup of unknown end makes the piece at least as long as
// what is held, so that the parser, which reads what it holds again with
// each piece, reads the text a few times at most. 0 when the start tag is
// past the bounds.
std::size_t NextPiece(PassState& state, std::string_view text, std::size_t fed) {
  const std::size_t rest = text.size() - fed;
  const XML_Index index = XML_GetCurrentByteIndex(state.parser);
  const std::size_t held = index < 0 || static_cast<std::size_t>(index) > fed
                               ? 0
                               : fed - static_cast<std::size_t>(index);
  const std::size_t start = fed - held;
  if (start >= text.size() || text[start] != '<') {
    return std::min(std::max(kPieceBytes, held), rest);
  }
  const PendingMarkup markup = ScanPendingMarkup(text, start, kMaxReplyAttributes);
  if (markup.attributes > 0 && !AllowsStartTag(state, markup.attributes)) return 0;
  if (markup.end == std::string_view::npos || markup.end <= fed) {
    return std::min(std::max(kPieceBytes, held), rest);
  }
  return markup.end - fed;
}

// `whole`: the text is all of the reply (otherwise the parser is left
// waiting for more after it).
XML_Status ParsePiece(PassState& state, std::string_view text, std::size_t from, std::size_t piece,
                      bool whole) {
  const bool last = whole && from + piece == text.size();
  return XML_Parse(state.parser, text.data() + from, static_cast<int>(piece),
                   last ? XML_TRUE : XML_FALSE);
}

// Parses the text, the status of the last call: in one call where no
// markup of it is crowded (the parser counts the lines and columns of what
// it was given at the end of each call but the last, so a text given in one
// costs least); otherwise the text before the first crowded markup in one
// and the rest in pieces (see NextPiece).
XML_Status ParseText(PassState& state, std::string_view text, bool whole) {
  std::size_t fed = FindCrowdedMarkup(text, kMaxReplyAttributes);
  if (fed == std::string_view::npos) fed = text.size();
  if (fed > 0 || text.empty()) {
    const XML_Status status = ParsePiece(state, text, 0, fed, whole);
    if (status != XML_STATUS_OK || fed == text.size()) return status;
  }
  for (;;) {
    const std::size_t piece = NextPiece(state, text, fed);
    if (state.fault != ReplyFault::kNone) return XML_STATUS_ERROR;
    const XML_Status status = ParsePiece(state, text, fed, piece, whole);
    fed += piece;
    if (status != XML_STATUS_OK || fed == text.size()) return status;
  }
}

// Parses the reply up to the start tag that declares a namespace past the
// bound, which is refused there, before the parser reads it; or whole.
XML_Status ParseReply(PassState& state, std::string_view text) {
  const std::size_t declared = FindLongNamespaceDeclaration(text, kMaxReplyNamespaceBytes);
  if (declared == std::string_view::npos) return ParseText(state, text, true);
  const XML_Status status = ParseText(state, text.substr(0, declared), false);
  if (status != XML_STATUS_OK) return status;
  Stop(state, ReplyFault::kLongNamespace);
  return XML_STATUS_ERROR;
}

// The fault of the text, kNone when it is one whole document; the builder,
// when there is one, has built its tree.
ReplyFault Pass(std::string_view xml, XmlTreeBuilder* builder, XmlPassResult& result) {
  std::string& detail = result.detail;
  if (xml.size() > kMaxTreeReplyBytes) return ReplyFault::kTooLarge;
  const std::string_view encoding = EncodingOfFirstBytes(xml);
  if (!encoding.empty()) {
    detail = encoding;
    return ReplyFault::kOtherEncoding;
  }
  XML_Parser parser = ThreadParser();
  if (parser == nullptr) return ReplyFault::kMalformed;
  PassState state;
  state.parser = parser;
  state.original = xml;
  state.builder = builder;
  std::string copy;
  const std::string_view readable = ParserReadableText(xml, copy, state.raw_changed);
  SetHandlers(parser, state);
  const XML_Status status = ParseReply(state, readable);
  result.root = std::move(state.root);
  result.root_of_s3 = state.root_of_s3;
  ReplyFault fault = state.fault;
  if (fault != ReplyFault::kNone) {
    detail = std::move(state.detail);
  } else if (status != XML_STATUS_OK) {
    fault = ParserRefusal(parser, xml, state.epilog, detail);
  }
  ReleaseThreadParser(xml.size(), state.fault != ReplyFault::kNone);
  return fault;
}

// True when the text holds more "<" than the tags of the most elements a
// reply may hold, two each: it is past the bound of nodes, or most of its
// "<" are in comments or sections. Built as it is read, such a text could
// cost a tree of as many elements as a reply may hold before it is refused:
// it is checked whole first, and a refused one costs no tree.
bool MarkupPastBound(std::string_view xml) {
  constexpr std::size_t kMostTags = 2 * kMaxReplyNodes;
  if (xml.size() <= kMostTags) return false;
  std::size_t found = 0;
  for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
    if (++found > kMostTags) return true;
  }
  return false;
}

}  // namespace

XmlPassResult ReadXmlDocument(std::string_view xml, XmlTree* tree, XmlReadOptions options) {
  XmlPassResult result;
  if (tree != nullptr) tree->clear();
  if (tree == nullptr || MarkupPastBound(xml)) {
    result.fault = Pass(xml, nullptr, result);
    if (tree == nullptr || result.fault != ReplyFault::kNone) return result;
  }
  XmlTreeBuilder builder(*tree, options);
  result.fault = Pass(xml, &builder, result);
  if (result.fault != ReplyFault::kNone) {
    tree->clear();
    return result;
  }
  result.field_fault = builder.FieldFault();
  return result;
}

ReplyFault CheckXmlReply(std::string_view xml, std::string* detail) {
  XmlPassResult result = ReadXmlDocument(xml, nullptr, XmlReadOptions());
  if (detail != nullptr) *detail = std::move(result.detail);
  return result.fault;
}

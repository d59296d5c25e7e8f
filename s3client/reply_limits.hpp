#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Bounds on what the client keeps of a reply and reads into a tree. Real
// replies nest a few levels deep; the largest, a listing page of a thousand
// long keys, is a few MiB with some tens of thousands of nodes. A reply past
// these bounds comes from a broken or hostile server and is refused whole.
inline constexpr std::size_t kMaxErrorReplyBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxTreeReplyBytes = std::size_t{16} << 20;
inline constexpr int kMaxReplyNesting = 256;
inline constexpr std::size_t kMaxReplyNodes = 250000;
// Replies of the service carry a few attributes (a namespace declaration, a
// grantee's type); a parser stores and binds each at a cost many times that
// of a text of its size.
inline constexpr std::size_t kMaxReplyAttributes = 10000;
// The namespaces of the service's replies are some forty bytes long; the
// parser copies a namespace at each use of it (see xml_namespace_bound.hpp).
inline constexpr std::size_t kMaxReplyNamespaceBytes = 1024;

// The largest object the protocol allows (5 TiB). A size beyond it, read from
// a reply, comes from a broken or hostile server: sums and displays of it
// would wrap.
inline constexpr uint64_t kMaxObjectBytes = uint64_t{5} << 40;

// The internal error of a request whose reply was refused (the system's code
// for data that could not be parsed as XML).
inline constexpr int32_t kInternalErrorUnreadableReply = 1465;

enum class ReplyFault {
  kNone,
  kMalformed,
  kTooLarge,
  kTooDeep,
  kTooManyNodes,
  kTooManyAttributes,
  // A namespace declared that is longer than kMaxReplyNamespaceBytes as
  // written.
  kLongNamespace,
  // Well-formed as far as a lenient parser goes, but not one whole document
  // of the service: the tree parser would read it, wrongly.
  kDocumentType,
  kUndefinedEntity,
  kBadCharacterReference,
  kAfterDocumentElement,
  // A character no XML document holds (a control character, say), or bytes
  // that are no UTF-8 character.
  kForbiddenCharacter,
  kNotUtf8,
  // Not namespace well-formed: a name whose prefix no declaration binds.
  kUndeclaredPrefix,
  // An element of a namespace other than the one of S3's documents.
  kForeignNamespace,
  // Text in another encoding than UTF-8 (ASCII is UTF-8 too).
  kOtherEncoding,
};

// Reads the text with a strict XML parser, without building anything and
// without recursion (see ReadXmlDocument). kNone: the text is one
// well-formed document within the bounds of a reply; otherwise why not. For
// a fault at one place of the text, `detail` gets what is there: the refused
// reference ("&nope;", "&#0;"), "element" or "text" for what follows the
// document element, the character ("U+0001") or bytes ("0xFF"), the name
// with an undeclared prefix ("q:Contents"), the element of another
// namespace ("q:Contents in the namespace 'urn:q'") or the encoding
// ("UTF-16").
ReplyFault CheckXmlReply(std::string_view xml, std::string* detail = nullptr);

// The same for a JSON text (nesting counted outside strings).
ReplyFault CheckJsonReply(std::string_view json);

// True for a fault that makes the text no well-formed XML (a syntax error,
// an undefined entity, a character XML does not allow, a second root...),
// false for one found in a well-formed text (another namespace, a document
// type, another encoding, a bound of a reply).
bool BreaksWellFormedness(ReplyFault fault);

// Why a reply was refused, as the end of a sentence ("it is larger than 16
// MiB"), with the detail CheckXmlReply gave; empty for kNone and kMalformed,
// which the readers take as an empty reply.
std::string ReplyFaultText(ReplyFault fault, const std::string& detail = std::string());

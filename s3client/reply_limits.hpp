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

// The largest object the protocol allows (5 TiB). A size beyond it, read from
// a reply, comes from a broken or hostile server: sums and displays of it
// would wrap.
inline constexpr uint64_t kMaxObjectBytes = uint64_t{5} << 40;

// The internal error of a request whose reply was refused (the system's code
// for data that could not be parsed as XML).
inline constexpr int32_t kInternalErrorUnreadableReply = 1465;

enum class ReplyFault { kNone, kMalformed, kTooLarge, kTooDeep, kTooManyNodes };

// Reads the text as the XML tree parser does (element starts and ends,
// comments, CDATA sections, processing instructions, the document type and
// quoted attribute values), without building anything and without recursion.
// kNone: the parser may be given the text; kMalformed: the parser would
// refuse it too; otherwise the text is past a bound.
ReplyFault CheckXmlReply(std::string_view xml);

// The same for a JSON text (nesting counted outside strings).
ReplyFault CheckJsonReply(std::string_view json);

// Why a reply was refused, as the end of a sentence ("it is larger than 16
// MiB"); empty for kNone and kMalformed, which the readers take as an empty
// reply.
std::string ReplyFaultText(ReplyFault fault);

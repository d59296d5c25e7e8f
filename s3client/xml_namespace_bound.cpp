#include "s3client/xml_namespace_bound.hpp"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::size_t PastSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

// Whether a name ends before `c`: a blank, "=", "/" or ">".
bool EndsName(char c) {
  return IsSpace(c) || c == '=' || c == '/' || c == '>';
}

// Past a name: up to a blank, "=", "/" or ">".
std::size_t PastName(std::string_view text, std::size_t at) {
  while (at < text.size() && !EndsName(text[at])) ++at;
  return at;
}

bool IsDeclaration(std::string_view attribute) {
  return attribute == "xmlns" || attribute.starts_with("xmlns:");
}

struct StartTag {
  std::size_t end = kNone;  // past its ">"; npos when it is not well-formed
  bool long_declaration = false;
};

// The start tag at `start`, read attribute by attribute as far as it is
// well-formed.
StartTag ReadStartTag(std::string_view text, std::size_t start, std::size_t most) {
  StartTag tag;
  std::size_t at = PastName(text, start + 1);
  for (;;) {
    at = PastSpace(text, at);
    if (at >= text.size()) return tag;
    if (text[at] == '>' || text.substr(at, 2) == "/>") {
      tag.end = at + (text[at] == '>' ? 1 : 2);
      return tag;
    }
    const std::size_t name = at;
    at = PastName(text, at);
    const std::string_view attribute = text.substr(name, at - name);
    at = PastSpace(text, at);
    if (at >= text.size() || text[at] != '=') return tag;
    at = PastSpace(text, at + 1);
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return tag;
    const std::size_t close = text.find(text[at], at + 1);
    if (close == kNone) return tag;
    if (IsDeclaration(attribute) && close - at - 1 > most) {
      tag.long_declaration = true;
      return tag;
    }
    at = close + 1;
  }
}

// Just past `close`, searched from `from`, or npos.
std::size_t PastEnd(std::string_view text, std::size_t from, std::string_view close) {
  const std::size_t at = text.find(close, from);
  return at == kNone ? kNone : at + close.size();
}

constexpr std::string_view kDeclarationName = "xmlns";

// The first "xmlns" from `from` on, or npos. Sixteen places are looked at
// at once for an "x" with an "s" four bytes on (the compiler's vectors: SSE2
// or NEON), and a block with one is looked at place by place: a reply of
// any bytes ("xxx…" keys too) is searched at a few instructions for sixteen
// bytes, and one made of such pairs at a few for each byte.
std::size_t FindDeclarationName(std::string_view text, std::size_t from) {
  using Bytes = char __attribute__((vector_size(16)));
  constexpr std::size_t kBlock = sizeof(Bytes);
  constexpr std::size_t kLast = kDeclarationName.size() - 1;
  std::size_t at = from;
  for (; at + kLast + kBlock <= text.size(); at += kBlock) {
    Bytes first;
    Bytes last;
    std::memcpy(&first, text.data() + at, kBlock);
    std::memcpy(&last, text.data() + at + kLast, kBlock);
    const Bytes pairs = (first == kDeclarationName.front()) & (last == kDeclarationName.back());
    std::uint64_t halves[2];
    std::memcpy(halves, &pairs, kBlock);
    if ((halves[0] | halves[1]) == 0) continue;
    for (std::size_t i = 0; i < kBlock; ++i) {
      if (pairs[i] != 0 && text.substr(at + i, kDeclarationName.size()) == kDeclarationName) {
        return at + i;
      }
    }
  }
  for (; at + kLast < text.size(); ++at) {
    if (text.substr(at, kDeclarationName.size()) == kDeclarationName) return at;
  }
  return kNone;
}

// Whether the name "xmlns" or "xmlns:…" that ends at `at` is followed, as
// in a tag, by "=" and a quoted value of more than `most` bytes as written,
// or by a quote whose end lies past them (the walk then finds no end or a
// long value). Only `most` + 1 bytes of the value are looked at.
bool LongValueFollows(std::string_view text, std::size_t at, std::size_t most) {
  at = PastSpace(text, at);
  if (at >= text.size() || text[at] != '=') return false;
  at = PastSpace(text, at + 1);
  if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return false;
  const std::string_view value = text.substr(at + 1, most + 1);
  return value.size() > most && value.find(text[at]) == kNone;
}

// Whether the text may declare a namespace longer than `most`: some
// "xmlns" or "xmlns:…", wherever it stands (a text, a comment or a value
// too), has such a value. Every declaration the walk refuses is one, so a
// text with none needs no walk. Each byte is looked at a bounded number of
// times: every "xmlns" inside one name leads to the value after that name,
// and a value looked at holds no opening quote of its own kind, so no byte
// lies in more than two of them.
bool MayDeclareLongNamespace(std::string_view text, std::size_t most) {
  for (std::size_t at = FindDeclarationName(text, 0); at != kNone;) {
    std::size_t end = at + kDeclarationName.size();
    if (end < text.size() && text[end] == ':') {
      end = PastName(text, end);
    } else if (end < text.size() && !EndsName(text[end])) {  // "xmlnsa…" declares nothing
      at = FindDeclarationName(text, end);
      continue;
    }
    if (LongValueFollows(text, end, most)) return true;
    at = FindDeclarationName(text, end);
  }
  return false;
}

}  // namespace

std::size_t FindLongNamespaceDeclaration(std::string_view text, std::size_t most) {
  if (!MayDeclareLongNamespace(text, most)) return kNone;
  for (std::size_t at = text.find('<'); at != kNone; at = text.find('<', at)) {
    const std::string_view markup = text.substr(at);
    if (markup.starts_with("<!--")) {
      at = PastEnd(text, at + 4, "-->");
    } else if (markup.starts_with("<![CDATA[")) {
      at = PastEnd(text, at + 9, "]]>");
    } else if (markup.starts_with("<?")) {
      at = PastEnd(text, at + 2, "?>");
    } else if (markup.starts_with("</")) {
      at = PastEnd(text, at + 2, ">");
    } else if (markup.starts_with("<!")) {
      return kNone;
    } else {
      const StartTag tag = ReadStartTag(text, at, most);
      if (tag.long_declaration) return at;
      at = tag.end;
    }
    if (at == kNone) return kNone;
  }
  return kNone;
}

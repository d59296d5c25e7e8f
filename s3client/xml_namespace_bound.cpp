#include "s3client/xml_namespace_bound.hpp"

#include <algorithm>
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

// Past a name: up to a blank, "=", "/" or ">".
std::size_t PastName(std::string_view text, std::size_t at) {
  while (at < text.size() && !IsSpace(text[at]) && text[at] != '=' && text[at] != '/' &&
         text[at] != '>') {
    ++at;
  }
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

// How far a search for the name may move on, by the byte under its last
// letter (the name's letters are all different).
struct NameShifts {
  unsigned char by[256] = {};
  constexpr NameShifts() {
    for (unsigned char& shift : by) shift = kDeclarationName.size();
    for (std::size_t i = 0; i + 1 < kDeclarationName.size(); ++i) {
      by[static_cast<unsigned char>(kDeclarationName[i])] = kDeclarationName.size() - 1 - i;
    }
  }
};
constexpr NameShifts kNameShifts;

// The first "xmlns" that lies whole in [from, end), or npos.
std::size_t FindNameWithin(std::string_view text, std::size_t from, std::size_t end) {
  const std::size_t last = kDeclarationName.size() - 1;
  for (std::size_t at = from; at + last < end;
       at += kNameShifts.by[static_cast<unsigned char>(text[at + last])]) {
    if (text.substr(at, kDeclarationName.size()) == kDeclarationName) return at;
  }
  return kNone;
}

// The first "xmlns" from `from` on, or npos. A reply seldom holds an "x":
// they are found at the speed of memchr, and the few bytes after each are
// searched for the name, so that a text of many "x" (a key "xxx…") costs
// no more than a few instructions for each.
std::size_t FindDeclarationName(std::string_view text, std::size_t from) {
  constexpr std::size_t kWindow = 64;
  while (from < text.size()) {
    const void* x = std::memchr(text.data() + from, 'x', text.size() - from);
    if (x == nullptr) return kNone;
    const std::size_t at = static_cast<const char*>(x) - text.data();
    const std::size_t end = std::min(text.size(), at + kWindow);
    const std::size_t name = FindNameWithin(text, at, end);
    if (name != kNone || end == text.size()) return name;
    from = end - (kDeclarationName.size() - 1);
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
    const std::size_t name = at + kDeclarationName.size();
    const std::size_t end = PastName(text, name);
    if (end == name || text[name] == ':') {
      if (LongValueFollows(text, end, most)) return true;
      at = FindDeclarationName(text, end);
    } else {
      at = FindDeclarationName(text, name);
    }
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

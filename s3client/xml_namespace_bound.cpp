#include "s3client/xml_namespace_bound.hpp"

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

}  // namespace

std::size_t FindLongNamespaceDeclaration(std::string_view text, std::size_t most) {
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

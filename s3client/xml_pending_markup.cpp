#include "s3client/xml_pending_markup.hpp"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Just past `close`, searched from `from`, or npos.
std::size_t PastClose(std::string_view text, std::size_t from, std::string_view close) {
  const std::size_t at = text.find(close, from);
  return at == kNone ? kNone : at + close.size();
}

// A tag's attributes, as far as its ">" outside quoted values (a value may
// hold ">" and "="; a name holds neither, nor a quote) or the one past
// `most`.
PendingMarkup ScanTag(std::string_view text, std::size_t start, std::size_t most) {
  PendingMarkup markup;
  char quote = 0;
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '=') {
      if (++markup.attributes > most) break;
    } else if (c == '>') {
      markup.end = i + 1;
      break;
    }
  }
  return markup;
}

}  // namespace

// Each "=" is found with the gap before it searched for "<" once: the text
// is read about twice, whatever it holds.
std::size_t FindCrowdedMarkup(std::string_view text, std::size_t most) {
  std::size_t run = 0;
  std::size_t first = 0;
  std::size_t previous = kNone;
  for (std::size_t at = text.find('='); at != kNone; at = text.find('=', at + 1)) {
    if (previous == kNone || text.substr(previous, at - previous).find('<') != kNone) {
      run = 0;
      first = at;
    }
    previous = at;
    if (++run > most) {
      const std::size_t open = text.rfind('<', first);
      return open == kNone ? 0 : open;
    }
  }
  return kNone;
}

PendingMarkup ScanPendingMarkup(std::string_view text, std::size_t start, std::size_t most) {
  const std::string_view at = text.substr(start);
  if (at.starts_with("<!--")) return PendingMarkup{PastClose(text, start + 4, "-->"), 0};
  if (at.starts_with("<?")) return PendingMarkup{PastClose(text, start + 2, "?>"), 0};
  if (at.starts_with("</")) return PendingMarkup{PastClose(text, start + 2, ">"), 0};
  if (at.size() < 2 || at[0] != '<' || at[1] == '!') return PendingMarkup();
  return ScanTag(text, start, most);
}

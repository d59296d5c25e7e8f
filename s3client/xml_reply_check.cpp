#include <string_view>

#include "s3client/reply_limits.hpp"

// The tree parser descends recursively, one level per open element, so the
// nesting must be known exactly before it runs. This scan follows the
// parser's own grammar step by step: whatever it skips (comments, CDATA,
// processing instructions, the document type, attribute values) is skipped
// here the same way, and a text it would refuse is refused here too. Like the
// parser it takes a zero byte as the end of the text.

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameChar(char c) {
  return c != '\0' && !IsBlank(c) && c != '/' && c != '>' && c != '?';
}

bool IsAttributeNameChar(char c) {
  return IsNameChar(c) && c != '<' && c != '=' && c != '!';
}

class XmlShapeScan {
 public:
  explicit XmlShapeScan(std::string_view xml) : xml_(xml) {}

  ReplyFault Run() {
    if (xml_.size() > kMaxTreeReplyBytes) return ReplyFault::kTooLarge;
    if (xml_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    ReplyFault fault = ReplyFault::kNone;
    while (fault == ReplyFault::kNone) {
      if (depth_ == 0) {
        SkipBlanks();
        if (Here() == '\0') return ReplyFault::kNone;
        if (Here() != '<') return ReplyFault::kMalformed;
        ++pos_;
        fault = Node();
      } else {
        fault = Content();
      }
    }
    return fault;
  }

 private:
  char At(std::size_t i) const { return i < xml_.size() ? xml_[i] : '\0'; }
  char Here() const { return At(pos_); }
  void SkipBlanks() {
    while (IsBlank(Here())) ++pos_;
  }
  void SkipName() {
    while (IsNameChar(Here())) ++pos_;
  }

  ReplyFault Counted() {
    return ++nodes_ > kMaxReplyNodes ? ReplyFault::kTooManyNodes : ReplyFault::kNone;
  }

  // Moves past the next `end`; false when the text ends (or a zero byte
  // comes) first.
  bool SkipPast(std::string_view end) {
    const std::size_t found = xml_.find(end, pos_);
    if (found == std::string_view::npos) return false;
    if (xml_.substr(pos_, found - pos_).find('\0') != std::string_view::npos) return false;
    pos_ = found + end.size();
    return true;
  }

  // One step inside an open element: a run of text, an end tag or a node.
  ReplyFault Content() {
    const char c = Here();
    if (c == '\0') return ReplyFault::kMalformed;
    if (c != '<') {
      pos_ = xml_.find_first_of(std::string_view("<\0", 2), pos_);
      if (pos_ == std::string_view::npos) pos_ = xml_.size();
      return Counted();
    }
    if (At(pos_ + 1) != '/') {
      ++pos_;
      return Node();
    }
    pos_ += 2;
    SkipName();
    SkipBlanks();
    if (Here() != '>') return ReplyFault::kMalformed;
    ++pos_;
    --depth_;
    return ReplyFault::kNone;
  }

  // What follows a "<" that does not start an end tag.
  ReplyFault Node() {
    if (Here() == '?') {
      ++pos_;
      return SkipPast("?>") ? Counted() : ReplyFault::kMalformed;
    }
    if (Here() != '!') return Element();
    const std::string_view rest = xml_.substr(pos_ + 1);
    if (rest.substr(0, 2) == "--") {
      pos_ += 3;
      return SkipPast("-->") ? Counted() : ReplyFault::kMalformed;
    }
    if (rest.substr(0, 7) == "[CDATA[") {
      pos_ += 8;
      return SkipPast("]]>") ? Counted() : ReplyFault::kMalformed;
    }
    if (rest.substr(0, 7) == "DOCTYPE" && IsBlank(At(pos_ + 8))) {
      pos_ += 9;
      return DocumentType();
    }
    ++pos_;
    return SkipPast(">") ? ReplyFault::kNone : ReplyFault::kMalformed;
  }

  // The document type is skipped up to its ">", nested "[...]" included.
  ReplyFault DocumentType() {
    while (Here() != '>') {
      if (Here() == '\0') return ReplyFault::kMalformed;
      if (Here() != '[') {
        ++pos_;
        continue;
      }
      ++pos_;
      for (int brackets = 1; brackets > 0; ++pos_) {
        const char c = Here();
        if (c == '\0') return ReplyFault::kMalformed;
        if (c == '[') ++brackets;
        if (c == ']') --brackets;
      }
    }
    ++pos_;
    return ReplyFault::kNone;
  }

  // A start tag: its name, its attributes, then ">" (one level deeper) or "/>".
  ReplyFault Element() {
    const std::size_t name = pos_;
    SkipName();
    if (pos_ == name) return ReplyFault::kMalformed;
    ReplyFault fault = Counted();
    SkipBlanks();
    while (fault == ReplyFault::kNone && IsAttributeNameChar(Here())) fault = Attribute();
    if (fault != ReplyFault::kNone) return fault;
    if (Here() == '/' && At(pos_ + 1) == '>') {
      pos_ += 2;
      return ReplyFault::kNone;
    }
    if (Here() != '>') return ReplyFault::kMalformed;
    ++pos_;
    return ++depth_ > kMaxReplyNesting ? ReplyFault::kTooDeep : ReplyFault::kNone;
  }

  // name = "value" or 'value'; the value may hold any byte but its quote.
  ReplyFault Attribute() {
    while (IsAttributeNameChar(Here())) ++pos_;
    SkipBlanks();
    if (Here() != '=') return ReplyFault::kMalformed;
    ++pos_;
    SkipBlanks();
    const char quote = Here();
    if (quote != '"' && quote != '\'') return ReplyFault::kMalformed;
    ++pos_;
    const char ends[] = {quote, '\0'};
    const std::size_t end = xml_.find_first_of(std::string_view(ends, 2), pos_);
    if (end == std::string_view::npos || xml_[end] != quote) return ReplyFault::kMalformed;
    pos_ = end + 1;
    SkipBlanks();
    return Counted();
  }

  std::string_view xml_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::size_t nodes_ = 0;
};

}  // namespace

ReplyFault CheckXmlReply(std::string_view xml) {
  return XmlShapeScan(xml).Run();
}

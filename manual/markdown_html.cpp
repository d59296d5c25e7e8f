/*
 * Turns a small subset of Markdown into HTML. SplitMarkdownSections cuts the text at headings, and
 * MarkdownBlocksToHtml hands a section's lines to BlockWriter, which walks them with one cursor
 * and picks a block kind per line. MarkdownInlineToHtml renders code spans, bold and links inside
 * a block's text, escaping every literal character.
 */
#include "manual/markdown_html.hpp"

#include <sstream>

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

bool IsFence(const std::string& line) {
  return StartsWith(line, "```");
}

bool IsIndentedCode(const std::string& line) {
  return StartsWith(line, "    ") || StartsWith(line, "\t");
}

// Counts leading # marks and accepts 1 to 6 followed by a blank: ## Title gives 2, while ##Title,
// a bare # and seven marks give 0.
int HeadingLevel(const std::string& line) {
  std::size_t level = 0;
  while (level < line.size() && line[level] == '#') ++level;
  return (level > 0 && level <= 6 && level < line.size() && line[level] == ' ')
             ? static_cast<int>(level)
             : 0;
}

bool IsTableRow(const std::string& line) {
  return StartsWith(line, "|");
}

bool IsTableRule(const std::string& line) {
  // A bar line made only of bars, dashes, colons and blanks, such as |---|:-:|, is the rule under
  // a table's header.
  return IsTableRow(line) && line.find_first_not_of("|-: ") == std::string::npos;
}

// "- item", "* item" or "1. item": the item's text; empty when not an item.
bool ListItem(const std::string& line, bool& ordered, std::string& text) {
  if (StartsWith(line, "- ") || StartsWith(line, "* ")) {
    ordered = false;
    text = line.substr(2);
    return true;
  }
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  // The digits must be followed by a dot and a blank: 12. x is an ordered item with text x, while
  // 12.x is no item.
  if (digits > 0 && line.compare(digits, 2, ". ") == 0) {
    ordered = true;
    text = line.substr(digits + 2);
    return true;
  }
  return false;
}

bool StartsBlock(const std::string& line) {
  bool ordered = false;
  std::string item;
  // Paragraph uses this to end a paragraph when its next line opens another block. Indented lines
  // are not tested here, so they continue a paragraph.
  return IsFence(line) || IsTableRow(line) || StartsWith(line, "<!--") ||
         ListItem(line, ordered, item) || HeadingLevel(line) > 0;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The cells of "| a | `b|c` |": bars inside code spans do not split.
std::vector<std::string> TableCells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool in_code = false;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    // The backtick flips the code state before the bar test and stays in the cell, so the inline
    // pass still sees the span.
    if (c == '`') in_code = !in_code;
    if (c == '|' && !in_code) {
      cells.push_back(Trim(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  // What follows the last bar is a cell only when it is not blank, so a trailing bar adds no empty
  // cell; empty cells between bars are kept.
  if (!Trim(cell).empty()) cells.push_back(Trim(cell));
  return cells;
}

class BlockWriter {
 public:
  explicit BlockWriter(const std::vector<std::string>& lines) : lines_(lines) {}

  std::string Write() {
    // Each branch moves at_ past what it consumed. Comments and fences are tested before
    // indentation. A bar line is a table only when a rule follows it; otherwise it becomes a
    // paragraph.
    while (at_ < lines_.size()) {
      const std::string& line = lines_[at_];
      if (IsBlank(line)) {
        ++at_;
      } else if (StartsWith(line, "<!--")) {
        SkipComment();
      } else if (IsFence(line)) {
        FencedCode();
      } else if (IsIndentedCode(line)) {
        IndentedCode();
      } else if (IsTableRow(line) && at_ + 1 < lines_.size() && IsTableRule(lines_[at_ + 1])) {
        Table();
      } else if (StartsBlockList(line)) {
        List();
      } else {
        Paragraph();
      }
    }
    return out_.str();
  }

 private:
  bool StartsBlockList(const std::string& line) const {
    bool ordered = false;
    std::string item;
    return ListItem(line, ordered, item);
  }

  void SkipComment() {
    while (at_ < lines_.size() && lines_[at_].find("-->") == std::string::npos) ++at_;
    ++at_;
  }

  void Code(const std::string& text) {
    out_ << "<pre><code>" << HtmlEscape(text) << "</code></pre>\n";
  }

  void FencedCode() {
    std::string text;
    // The opening fence line is skipped, so any text after its backticks is ignored; an unclosed
    // fence runs to the end.
    for (++at_; at_ < lines_.size() && !IsFence(lines_[at_]); ++at_) text += lines_[at_] + "\n";
    ++at_;
    Code(text);
  }

  void IndentedCode() {
    std::string text;
    std::string blanks;
    for (; at_ < lines_.size(); ++at_) {
      const std::string& line = lines_[at_];
      // Blank lines are held back and written only before a further code line, so blanks inside
      // the block stay and trailing ones are dropped.
      if (IsBlank(line)) {
        blanks += "\n";
        continue;
      }
      if (!IsIndentedCode(line)) break;
      text += blanks + line.substr(line[0] == '\t' ? 1 : 4) + "\n";
      blanks.clear();
    }
    Code(text);
  }

  void Table() {
    out_ << "<table>\n<tr>";
    for (const std::string& cell : TableCells(lines_[at_])) {
      out_ << "<th>" << MarkdownInlineToHtml(cell) << "</th>";
    }
    out_ << "</tr>\n";
    // Skips the header and the rule line. Rows go on while lines start with a bar, and each row
    // writes as many cells as it has.
    for (at_ += 2; at_ < lines_.size() && IsTableRow(lines_[at_]); ++at_) {
      out_ << "<tr>";
      for (const std::string& cell : TableCells(lines_[at_])) {
        out_ << "<td>" << MarkdownInlineToHtml(cell) << "</td>";
      }
      out_ << "</tr>\n";
    }
    out_ << "</table>\n";
  }

  void List() {
    bool ordered = false;
    std::string item;
    ListItem(lines_[at_], ordered, item);
    // The list kind comes from the first item; later items of the other kind continue the same
    // list under this tag.
    const char* tag = ordered ? "ol" : "ul";
    out_ << "<" << tag << ">\n";
    bool first = true;
    while (at_ < lines_.size()) {
      bool this_ordered = false;
      std::string text;
      const std::string& line = lines_[at_];
      if (ListItem(line, this_ordered, text)) {
        if (!first) out_ << "</li>\n";
        out_ << "<li>" << MarkdownInlineToHtml(text);
        first = false;
      } else if (!IsBlank(line) && StartsWith(line, "  ")) {
        out_ << " " << MarkdownInlineToHtml(Trim(line));
      } else {
        break;
      }
      ++at_;
    }
    out_ << "</li>\n</" << tag << ">\n";
  }

  void Paragraph() {
    std::string text;
    for (; at_ < lines_.size(); ++at_) {
      const std::string& line = lines_[at_];
      // The first line is always taken, even one that StartsBlock accepts, so a bar line without a
      // rule after it still forms a paragraph.
      if (IsBlank(line) || (!text.empty() && StartsBlock(line))) break;
      if (!text.empty()) text += "\n";
      text += Trim(line);
    }
    out_ << "<p>" << MarkdownInlineToHtml(text) << "</p>\n";
  }

  const std::vector<std::string>& lines_;
  std::size_t at_ = 0;
  std::ostringstream out_;
};

}  // namespace

// Escapes &, <, > and the double quote, so the result can stand in element text and in the
// double-quoted attribute values this code writes; single quotes pass unchanged.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string MarkdownInlineToHtml(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // An opening mark without its closing mark falls through and is written as a literal
    // character. Code-span contents are escaped but not parsed further, while bold text and link
    // text are rendered again recursively.
    if (c == '`') {
      const std::size_t close = text.find('`', i + 1);
      if (close != std::string::npos) {
        out += "<code>" + HtmlEscape(text.substr(i + 1, close - i - 1)) + "</code>";
        i = close + 1;
        continue;
      }
    } else if (text.compare(i, 2, "**") == 0) {
      const std::size_t close = text.find("**", i + 2);
      if (close != std::string::npos) {
        out += "<strong>" + MarkdownInlineToHtml(text.substr(i + 2, close - i - 2)) + "</strong>";
        i = close + 2;
        continue;
      }
    } else if (c == '[') {
      const std::size_t middle = text.find("](", i + 1);
      const std::size_t close = middle == std::string::npos ? middle : text.find(')', middle + 2);
      if (close != std::string::npos) {
        out += "<a href=\"" + HtmlEscape(text.substr(middle + 2, close - middle - 2)) + "\">" +
               MarkdownInlineToHtml(text.substr(i + 1, middle - i - 1)) + "</a>";
        i = close + 1;
        continue;
      }
    }
    out += HtmlEscape(std::string(1, c));
    ++i;
  }
  return out;
}

std::vector<MarkdownSection> SplitMarkdownSections(const std::string& text) {
  // Starts with one section that collects the lines before the first heading, so no line is lost.
  std::vector<MarkdownSection> sections(1);
  std::istringstream in(text);
  std::string line;
  bool in_fence = false;
  while (std::getline(in, line)) {
    // A trailing carriage return is removed, so CRLF text splits the same way as LF text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Inside a fence no line counts as a heading, so a line starting with # in a code block stays
    // in its section.
    if (IsFence(line)) in_fence = !in_fence;
    const int level = in_fence ? 0 : HeadingLevel(line);
    if (level > 0) {
      sections.push_back({level, line.substr(static_cast<std::size_t>(level) + 1), {}});
    } else {
      sections.back().lines.push_back(line);
    }
  }
  return sections;
}

std::string MarkdownBlocksToHtml(const std::vector<std::string>& lines) {
  return BlockWriter(lines).Write();
}

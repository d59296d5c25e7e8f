#pragma once
#include <string>
#include <vector>

// The part of Markdown the README is written in, turned into HTML for the
// manual: headings, paragraphs, code blocks (indented or fenced), tables,
// lists, `code`, **strong** and [links](address). HTML comments are left
// out; every other character is escaped.

struct MarkdownSection {
  int level = 0;                   // 1 for "#", 2 for "##", ...; 0 for text before any heading
  std::string title;               // as written
  std::vector<std::string> lines;  // the lines up to the next heading
};

// The text cut at its headings (those outside code blocks).
std::vector<MarkdownSection> SplitMarkdownSections(const std::string& text);

// The HTML of the lines of one section (no heading of its own).
std::string MarkdownBlocksToHtml(const std::vector<std::string>& lines);

// One line's inline forms.
std::string MarkdownInlineToHtml(const std::string& text);

// &, <, > and " as entities.
std::string HtmlEscape(const std::string& text);

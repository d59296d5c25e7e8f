/*
 * Builds the manual's Commands chapter as HTML. CommandGroups puts command words that share a
 * handler into one group, in table order, and attaches the help text that a printer writes to
 * standard output. CommandChapterHtml renders a list of links, then a heading and a preformatted
 * help block for each group, and throws if any group has no help.
 */
#include "manual/command_chapter.hpp"

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "manual/help_capture.hpp"
#include "manual/markdown_html.hpp"
#include "shell/command_table.hpp"

std::vector<CommandGroup> CommandGroups() {
  std::map<CommandHandler, std::size_t> group_of;
  std::set<HelpPrinter> shown;
  std::vector<CommandGroup> groups;
  for (const auto& [word, handler] : CommandTable()) {
    // The group index is fixed when a handler is first seen. That is the next slot in groups, so
    // later words with the same handler join that group.
    const auto [found, added] = group_of.try_emplace(handler, groups.size());
    if (added) groups.emplace_back();
    CommandGroup& group = groups[found->second];
    group.words.push_back(word);
    const auto printer = HelpTable().find(word);
    if (printer == HelpTable().end()) continue;
    // The printer is recorded even when the group already has help, so the second loop makes no
    // separate group for it.
    shown.insert(printer->second);
    // Only the first word with a printer fills the block. With two aliases whose printers differ,
    // the first alias's help is shown.
    if (group.help.empty()) group.help = CaptureStandardOutput(printer->second);
  }
  // Words with a help block of their own that are no commands (the words
  // that leave), one group per block.
  std::map<HelpPrinter, std::size_t> help_group_of;
  for (const auto& [word, printer] : HelpTable()) {
    if (shown.count(printer) != 0) continue;
    // Help-only words that share one printer end up in one group, whose help is captured once.
    const auto [found, added] = help_group_of.try_emplace(printer, groups.size());
    if (added) groups.push_back({{}, CaptureStandardOutput(printer)});
    groups[found->second].words.push_back(word);
  }
  return groups;
}

std::string CommandChapterHtml() {
  const std::vector<CommandGroup> groups = CommandGroups();
  std::ostringstream html;
  html << "<h2 id=\"commands\">Commands</h2>\n"
       << "<p>Every command with the help that <code>h COMMAND</code> prints. Flags start "
          "with a dash (or a slash), their names are read without regard to case, and a value "
          "follows a colon: <code>-t:8</code>. Every command takes <code>-tofile:FILE</code> "
          "(<code>-tofile:FILE+</code> appends) to send its output to a file. The chapter "
          "<a href=\"#flags\">Flags</a> says what each flag does.</p>\n<p>";
  for (const CommandGroup& group : groups) {
    html << "<a href=\"#command-" << HtmlEscape(group.words.front()) << "\"><code>"
         << HtmlEscape(group.words.front()) << "</code></a>\n";
  }
  html << "</p>\n";
  for (const CommandGroup& group : groups) {
    if (group.help.empty()) {
      throw std::runtime_error("the command " + group.words.front() + " has no help block");
    }
    html << "<h3>";
    for (std::size_t i = 0; i < group.words.size(); ++i) {
      if (i > 0) html << ", ";
      html << "<code id=\"command-" << HtmlEscape(group.words[i]) << "\">"
           << HtmlEscape(group.words[i]) << "</code>";
    }
    html << "</h3>\n<pre>" << HtmlEscape(group.help) << "</pre>\n";
  }
  return html.str();
}

/*
 * Builds the flags chapter from FlagReference(): a fixed introduction, a line of links to every
 * section, then each section's heading, note and table, and last the command words that no section
 * covers. Links and headings share the id flags-SECTION, and each flag cell gets the id
 * flag-SECTION-NAME from its first name.
 */
#include "manual/flag_chapter.hpp"

#include <set>
#include <sstream>

#include "commands/common/flag_reference.hpp"
#include "manual/markdown_html.hpp"
#include "shell/command_table.hpp"

namespace {

// Carries its own heading with id flags, which the manual's contents entry for this chapter links
// to.
const char kIntroduction[] = R"(<h2 id="flags">Flags</h2>
<p>A flag is written with a dash or a slash (<code>-s</code> or <code>/s</code>), its
name read without regard to case, anywhere after the command word; a value follows a
colon (<code>-t:8</code>), and double quotes keep blanks in it
(<code>-cond:"s3_size &gt; 0"</code>): the quotes are gone before the command reads the
line. Each flag is read once, so one given twice leaves its second copy over. A word the
command does not know is reported as an invalid option and the command does nothing,
except where its section says that every other word is part of a name.</p>
)";

std::string SectionTitle(const FlagSection& section) {
  // A section named by command words is titled with those words as code; a section without words
  // uses its title.
  if (section.words.empty()) return HtmlEscape(section.title);
  std::string title;
  for (const std::string& word : section.words) {
    if (!title.empty()) title += ", ";
    title += "<code>" + HtmlEscape(word) + "</code>";
  }
  return title;
}

void FlagTable(std::ostringstream& html, const FlagSection& section) {
  if (section.flags.empty()) return;
  html << "<table>\n<tr><th>Flag</th><th>Values</th><th>What it does</th><th>Example</th></tr>\n";
  for (const FlagHelp& flag : section.flags) {
    // The id takes the flag's first name while the cell shows its full form, so a flag with
    // several names is found under its first name.
    html << "<tr><td><code id=\"flag-" << HtmlEscape(section.id) << "-"
         << HtmlEscape(flag.names.front()) << "\">" << HtmlEscape(flag.form) << "</code></td><td>"
         << (flag.values.empty() ? "-" : HtmlEscape(flag.values)) << "</td><td>"
         << HtmlEscape(flag.meaning) << "</td><td><code>" << HtmlEscape(flag.example)
         << "</code></td></tr>\n";
  }
  html << "</table>\n";
}

void Section(std::ostringstream& html, const FlagSection& section) {
  html << "<h3 id=\"flags-" << HtmlEscape(section.id) << "\">" << SectionTitle(section)
       << "</h3>\n<p>" << HtmlEscape(section.note) << "</p>\n";
  // Sections that read the filter flags link to the filter section instead of repeating its rows.
  if (section.filter_flags) {
    html << "<p>It also reads the <a href=\"#flags-" << kFilterFlagsSection
         << "\">filter flags</a>.</p>\n";
  }
  FlagTable(html, section);
}

// The command words that no section names, in the table's order.
std::string WordsWithoutFlags() {
  std::string words;
  for (const auto& [word, handler] : CommandTable()) {
    // A word that FindFlagSection finds is listed in its own section, so only the rest are
    // gathered here.
    if (FindFlagSection(word) != nullptr) continue;
    words += (words.empty() ? "" : ", ") + std::string("<code>") + HtmlEscape(word) + "</code>";
  }
  return words;
}

}  // namespace

std::string FlagChapterHtml() {
  std::ostringstream html;
  html << kIntroduction << "<p>";
  for (const FlagSection& section : FlagReference()) {
    html << "<a href=\"#flags-" << HtmlEscape(section.id) << "\">" << SectionTitle(section)
         << "</a>\n";
  }
  html << "</p>\n";
  // This second pass over the same reference writes the sections in the same order as the links
  // above.
  for (const FlagSection& section : FlagReference()) Section(html, section);
  html << "<h3 id=\"flags-none\">Commands without flags</h3>\n<p>These read no flags (only "
          "-tofile, which every command has): "
       << WordsWithoutFlags() << ".</p>\n";
  return html.str();
}

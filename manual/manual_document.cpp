/*
 * Assembles the manual page. The README is split into sections, the chapters for users are kept
 * and rendered, and then the generated commands, flags and conditions chapters are appended. A
 * contents list links every chapter by anchor. README chapters get a heading written here, while
 * the generated chapters bring their own.
 */
#include "manual/manual_document.hpp"

#include <set>
#include <sstream>
#include <vector>

#include "manual/command_chapter.hpp"
#include "manual/condition_chapter.hpp"
#include "manual/flag_chapter.hpp"
#include "manual/markdown_html.hpp"
#include "shell/program_version.hpp"

namespace {

// README chapters that speak to the program's developers, and the one that
// only points here.
const std::set<std::string> kLeftOut = {"Tests, deep checks and benchmarks", "Where things are",
                                        "Conditions"};

const char kStyle[] =
    R"(body { font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; line-height: 1.4; }
code, pre { font-family: monospace; }
pre { background: #f4f4f4; padding: 0.6em; overflow-x: auto; }
table { border-collapse: collapse; margin: 0.6em 0; }
th, td { border: 1px solid #ccc; padding: 0.2em 0.5em; vertical-align: top; text-align: left; }
th { background: #eee; }
)";

// "Esc and Ctrl-C" -> "esc-and-ctrl-c".
std::string Anchor(const std::string& title) {
  // Letters and digits are kept, with capitals lowered, and each run of other characters becomes
  // one dash. Leading runs vanish because the anchor is still empty, and trailing dashes are
  // trimmed below, so Tests, deep checks gives tests-deep-checks.
  std::string anchor;
  for (const char c : title) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (letter) {
      anchor += c;
    } else if (c >= 'A' && c <= 'Z') {
      anchor += static_cast<char>(c - 'A' + 'a');
    } else if (!anchor.empty() && anchor.back() != '-') {
      anchor += '-';
    }
  }
  while (!anchor.empty() && anchor.back() == '-') anchor.pop_back();
  return anchor;
}

struct Chapter {
  std::string anchor;
  std::string title;
  std::string html;
};

std::vector<Chapter> ReadmeChapters(const std::vector<MarkdownSection>& sections,
                                    std::string& introduction) {
  std::vector<Chapter> chapters;
  // skipping holds across deeper sections, so the subsections of a left-out chapter are dropped
  // with it.
  bool skipping = false;
  for (const MarkdownSection& section : sections) {
    // Level-1 sections add to the introduction instead of forming a chapter.
    if (section.level == 1) {
      introduction += MarkdownBlocksToHtml(section.lines);
      continue;
    }
    if (section.level == 2) {
      skipping = kLeftOut.count(section.title) != 0;
      if (skipping) continue;
      // The readme- prefix keeps README anchors apart from the generated chapters' ids, and it
      // marks the chapters that ManualHtml gives a heading.
      chapters.push_back({"readme-" + Anchor(section.title), section.title, ""});
      chapters.back().html = MarkdownBlocksToHtml(section.lines);
    } else if (section.level > 2 && !skipping && !chapters.empty()) {
      const std::string tag = "h" + std::to_string(section.level);
      chapters.back().html += "<" + tag + ">" + MarkdownInlineToHtml(section.title) + "</" + tag +
                              ">\n" + MarkdownBlocksToHtml(section.lines);
    }
  }
  return chapters;
}

}  // namespace

std::string ManualHtml(const std::string& readme_markdown) {
  std::string introduction;
  std::vector<Chapter> chapters =
      ReadmeChapters(SplitMarkdownSections(readme_markdown), introduction);
  // The generated chapters follow the README ones in this order. Their anchors must match the ids
  // their own HTML writes.
  chapters.push_back({"commands", "Commands", CommandChapterHtml()});
  chapters.push_back({"flags", "Flags", FlagChapterHtml()});
  chapters.push_back({"conditions", "Conditions", ConditionChapterHtml()});

  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>Corvantis manual</title>\n<style>\n"
       << kStyle << "</style>\n</head>\n<body>\n"
       << "<h1>Corvantis manual</h1>\n<p>" << kProgramNameVersion
       << ". At the prompt, <code>h</code> lists the commands and <code>h COMMAND</code> "
          "shows one; <code>htmlhelp</code> opens this page.</p>\n"
       << introduction << "<h2>Contents</h2>\n<ol>\n";
  for (const Chapter& chapter : chapters) {
    html << "<li><a href=\"#" << chapter.anchor << "\">" << MarkdownInlineToHtml(chapter.title)
         << "</a></li>\n";
  }
  html << "</ol>\n";
  for (const Chapter& chapter : chapters) {
    // The chapters of commands, flags and conditions bring their own heading.
    if (chapter.anchor.rfind("readme-", 0) == 0) {
      html << "<h2 id=\"" << chapter.anchor << "\">" << MarkdownInlineToHtml(chapter.title)
           << "</h2>\n";
    }
    html << chapter.html;
  }
  html << "</body>\n</html>\n";
  return html.str();
}

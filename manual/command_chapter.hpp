#pragma once
#include <string>
#include <vector>

// The manual's chapter of commands: every word of the command table, the
// words of one handler together (cd and cd.., c1 to c9 and cshow), each group
// with the help block that "h WORD" prints; then the words that have a help
// block but are no commands (q, quit and exit), the words of one block
// together.

struct CommandGroup {
  std::vector<std::string> words;  // in the table's order
  std::string help;                // the help block's text; empty when it has none
};

// The groups of the filled command table, ordered by their first word, then
// those of the help-only words.
std::vector<CommandGroup> CommandGroups();

// The chapter's HTML. Throws when a word has no help block, so that no
// command reaches the manual without one.
std::string CommandChapterHtml();

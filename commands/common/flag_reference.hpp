#pragma once
#include <string>
#include <vector>

// Every flag the program reads, in words: what it does, its values and one
// example. The manual's chapter "Flags" is made from this table, and the
// manual's test holds it to what the commands really read.

// One flag, or the spellings of one (-e and -e:+).
struct FlagHelp {
  std::vector<std::string> names;  // as the command looks them up, lower case: "s", "keep:acl"
  std::string form;                // as written, with its value: "-maxkeys:N", "-showmeta[:NAMES]"
  std::string values;              // the values it takes; empty for a plain switch
  std::string meaning;             // what it does
  std::string example;             // a whole command line with it
};

// The flags of one command (or of the program, of every command line, or
// the filter flags that several commands share).
struct FlagSection {
  std::string id;  // "ls", "program", "every-command", "filter"
  std::string title;
  std::vector<std::string> words;  // the command words that read these flags
  std::string note;                // said before the flags
  bool filter_flags = false;       // the words read the filter flags too
  std::string flags_of;            // another command whose flags the line goes through
  std::vector<FlagHelp> flags;
};

// The sections in the manual's order: the program options, the flags of
// every command line, the filter flags, then the commands.
const std::vector<FlagSection>& FlagReference();

// The section of a command word, or null when no section names it.
const FlagSection* FindFlagSection(const std::string& word);

// The sections' ids of the program options, of every command line and of
// the filter flags.
inline constexpr const char* kProgramOptionsSection = "program";
inline constexpr const char* kEveryCommandSection = "every-command";
inline constexpr const char* kFilterFlagsSection = "filter";

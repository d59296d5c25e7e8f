/*
 * Holds the flag reference as one ordered list of sections, built once, and finds the section that
 * names a command word.
 */
#include "commands/common/flag_reference.hpp"

#include <algorithm>

#include "commands/common/flag_sections.hpp"

const std::vector<FlagSection>& FlagReference() {
  // Built on the first call only. The reference stays valid for the program's life, so pointers
  // into it remain good.
  static const std::vector<FlagSection> sections = {
      ProgramOptionFlags(), EveryCommandFlags(), FilterFlags(), LsFlags(),     CdFlags(),
      PutFlags(),           MkfolFlags(),        DelFlags(),    CopyFlags(),   RestoreFlags(),
      GetmetaFlags(),       SetmetaFlags(),      GetaclFlags(), SetaclFlags(), MkbktFlags(),
      GetbktinfoFlags(),    LsuplFlags(),        RmuplFlags(),  SetoptFlags(), ShowoptFlags(),
      TestFlags(),          Md5Flags(),          ExecFlags()};
  return sections;
}

const FlagSection* FindFlagSection(const std::string& word) {
  for (const FlagSection& section : FlagReference()) {
    // The match is exact and case-sensitive, and the first section naming the word wins.
    if (std::find(section.words.begin(), section.words.end(), word) != section.words.end()) {
      return &section;
    }
  }
  return nullptr;
}

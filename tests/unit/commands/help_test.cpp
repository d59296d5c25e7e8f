#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "commands/command_words.hpp"
#include "commands/help.hpp"
#include "s3client/aws_client.hpp"
#include "shell/command_table.hpp"
#include "shell/general_help.hpp"

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.';
}

// The word stands in the text on its own (not inside a longer word).
bool NamesWord(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || !IsWordChar(text[at - 1]);
    const std::size_t end = at + word.size();
    if (starts && (end == text.size() || !IsWordChar(text[end]))) return true;
  }
  return false;
}

std::string GeneralHelp() {
  testing::internal::CaptureStdout();
  PrintGeneralHelp();
  return testing::internal::GetCapturedStdout();
}

// h without a word names every word that has a help block, so that each can
// be found from there.
TEST(GeneralHelp, NamesEveryWordThatHasAHelpBlock) {
  RegisterCommands();
  const std::string help = Lower(GeneralHelp());
  ASSERT_GT(HelpTable().size(), 40u);
  for (const auto& [word, printer] : HelpTable()) {
    // The shortcut block speaks of c1 to c9 as a range.
    if (IsCommandShortcut(word) && NamesWord(help, "c1") && NamesWord(help, "c9")) continue;
    EXPECT_TRUE(NamesWord(help, Lower(word))) << word << " has a help block but h never names it";
  }
  // The words of the last lines, in their fixed order.
  EXPECT_NE(help.find(":: other commands: md5, mimetype, onerrorskip, reseterrorstatus, "
                      "showerrorstatus\n::                 pwd, pause, timestamp, libversions, "
                      "showwinproxy, test\n"),
            std::string::npos)
      << help;
}

TEST(GeneralHelp, TheWordsThatLeaveHaveAHelpBlock) {
  RegisterCommands();
  AWS client("", "", "");
  for (const char* word : {"q", "quit", "exit"}) {
    testing::internal::CaptureStdout();
    const int status = Command_help({"h", word}, client, nullptr);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << word;
    EXPECT_NE(said.find(":: q, quit, exit  (leave Corvantis)\n"), std::string::npos) << said;
    // They are the loop's words, never commands of the table.
    EXPECT_EQ(CommandTable().count(word), 0u) << word;
  }
}

// h answers every word the command table knows; a word without a block of
// its own (cd..) shows the block of its handler's word, exactly.
TEST(CommandHelp, EveryCommandWordHasHelp) {
  RegisterCommands();
  AWS client("", "", "");
  const auto help = [&client](const std::string& word) {
    testing::internal::CaptureStdout();
    const int status = Command_help({"h", word}, client, nullptr);
    return std::to_string(status) + "\n" + testing::internal::GetCapturedStdout();
  };
  for (const auto& [word, handler] : CommandTable()) {
    EXPECT_EQ(help(word).substr(0, 2), "0\n") << word;
  }
  EXPECT_EQ(help("cd.."), help("cd"));
  EXPECT_NE(help("cd..").find(":: cd  (change current S3 working location)\n"), std::string::npos)
      << help("cd..");
  // Still looked up as typed, and a word no command has is still refused.
  for (const char* word : {"CD..", "cd...", "nothing"}) {
    EXPECT_EQ(help(word), std::string("1\nHelp for command '") + word + "' not found.\n");
  }
}

}  // namespace

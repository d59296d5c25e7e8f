#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "commands/command_words.hpp"
#include "commands/common/flag_reference.hpp"
#include "foundation/encryption_metadata_names.hpp"
#include "manual/markdown_html.hpp"
#include "s3client/aws_client.hpp"
#include "shell/command_table.hpp"
#include "shell/flag_probe.hpp"
#include "shell/output_redirection.hpp"
#include "shell/program_options.hpp"
#include "shell/shell_state.hpp"
#include "shell/tokenizer.hpp"
#include "unit/test_support/scoped_environment.hpp"
#include "unit/test_support/temp_folder.hpp"
#include "unit/test_support/temp_home.hpp"

// The flag reference against what the commands really read: each command
// runs under a FlagProbe, which notes every flag name the command looks for.
// Every name looked for must have a row, and every row's example must hold
// a flag that its command finds (the probe then stops the command before it
// acts). So a flag a command gains or loses fails here until the reference
// says so.
namespace {

using Names = std::set<std::string>;

// A command line that nearly no command knows anything of: a flag and a
// name. ("-nc" is test's, right after the word, and keeps its run short.)
const CommandArgs kProbeArguments = {"-nc", "corv-probe"};

class ManualFlags : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCommands();
    original_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(work_.Path());
    client_.SetProtocol("http://");
    client_.SetEndPoint("127.0.0.1:1");  // nothing listens: every request fails at once
    client_.SetUsePathStyle(true);
    client_.SetProxyServer("direct");
    client_.SetRetry(0, 0, nullptr);
  }
  void TearDown() override {
    std::filesystem::current_path(original_folder_);
    ReplaceCommandQueue({});
  }

  // Runs one command line under a probe; the names it looked for, and the
  // stop name found (empty when the command ran to its end).
  struct Run {
    Names asked;
    std::string stopped_at;
  };
  Run RunLine(CommandArgs tokens, const Names& stop_names) {
    Run run;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
      FlagProbe probe(stop_names);
      try {
        RunTokens(tokens);
      } catch (const FlagProbe::Stopped& stop) {
        run.stopped_at = stop.name;
      }
      run.asked = probe.Asked();
    }
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    client_.SetAbortFlag(false);
    return run;
  }

  // A program's arguments, a line with -tofile, or a command line.
  void RunTokens(CommandArgs& tokens) {
    if (tokens.front() == "corvantis") {
      ReplaceCommandQueue(tokens);
      TakeProgramOptions();
      return;
    }
    const std::string line = tokens.front();
    COutputRedirection redirection;
    redirection.RedirectOutput(tokens, line);
    if (redirection.Redirected() || redirection.RedirectFailed()) return;
    const auto handler = CommandTable().find(tokens.front());
    ASSERT_NE(handler, CommandTable().end()) << tokens.front();
    handler->second(tokens, client_, nullptr);
  }

  test_support::TempHome home_;
  test_support::TempFolder work_;
  test_support::TempFolder no_programs_;
  // No browser, no encryption program: nothing outside is started.
  test_support::ScopedEnvironment path_{"PATH", no_programs_.Path().c_str()};
  std::filesystem::path original_folder_;
  AWS client_{"AKID", "SECRET", ""};
};

Names RowNames(const FlagSection& section) {
  Names names;
  for (const FlagHelp& flag : section.flags) names.insert(flag.names.begin(), flag.names.end());
  return names;
}

const FlagSection& SectionById(const std::string& id) {
  for (const FlagSection& section : FlagReference()) {
    if (section.id == id) return section;
  }
  throw std::runtime_error("no section " + id);
}

// The names a command's rows cover: its own, the filter flags when it reads
// them, and those of the command its line goes through.
Names DocumentedNames(const std::string& word) {
  const FlagSection* section = FindFlagSection(word);
  if (section == nullptr) return {};
  Names names = RowNames(*section);
  if (section->filter_flags) {
    const Names filter = RowNames(SectionById(kFilterFlagsSection));
    names.insert(filter.begin(), filter.end());
  }
  if (!section->flags_of.empty()) {
    const Names forwarded = DocumentedNames(section->flags_of);
    names.insert(forwarded.begin(), forwarded.end());
  }
  return names;
}

// Every section names commands that exist, once, and each flag's first
// name is what its form starts with.
TEST_F(ManualFlags, SectionsNameRealCommandsAndTheirFlagsForms) {
  std::set<std::string> ids;
  Names words;
  for (const FlagSection& section : FlagReference()) {
    EXPECT_TRUE(ids.insert(section.id).second) << section.id;
    for (const std::string& word : section.words) {
      EXPECT_EQ(CommandTable().count(word), 1u) << word << " is no command";
      EXPECT_TRUE(words.insert(word).second) << word << " has two sections";
    }
    if (!section.flags_of.empty()) {
      EXPECT_NE(FindFlagSection(section.flags_of), nullptr) << section.id;
    }
    Names names;
    for (const FlagHelp& flag : section.flags) {
      ASSERT_FALSE(flag.names.empty()) << section.id;
      EXPECT_FALSE(flag.meaning.empty()) << section.id << " -" << flag.names.front();
      EXPECT_FALSE(flag.example.empty()) << section.id << " -" << flag.names.front();
      for (const std::string& name : flag.names) {
        EXPECT_TRUE(names.insert(name).second) << section.id << ": -" << name << " twice";
      }
      std::string form = flag.form;
      for (char& c : form) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (section.id != "showopt") {
        EXPECT_EQ(form.rfind("-" + flag.names.front(), 0), 0u) << flag.form;
      }
    }
  }
}

// Every flag a command looks for has a row.
TEST_F(ManualFlags, EveryFlagACommandReadsHasARow) {
  std::map<std::string, Names> asked;
  for (const auto& [word, handler] : CommandTable()) {
    CommandArgs tokens = {word};
    tokens.insert(tokens.end(), kProbeArguments.begin(), kProbeArguments.end());
    asked[word] = RunLine(tokens, {}).asked;
  }
  // What is read only beside another flag (put's -showexcl after -sim) shows
  // in the examples' runs.
  for (const FlagSection& section : FlagReference()) {
    for (const FlagHelp& flag : section.flags) {
      CommandArgs tokens = TokenizeCommandLine(flag.example);
      if (tokens.empty() || CommandTable().count(tokens.front()) == 0) continue;
      const Run run = RunLine(tokens, Names(flag.names.begin(), flag.names.end()));
      asked[tokens.front()].insert(run.asked.begin(), run.asked.end());
    }
  }
  // The loop reads -tofile in every line, before the command.
  const Names every_command = RowNames(SectionById(kEveryCommandSection));
  std::size_t checked = 0;
  for (const auto& [word, names] : asked) {
    Names documented = DocumentedNames(word);
    documented.insert(every_command.begin(), every_command.end());
    for (const std::string& name : names) {
      ++checked;
      EXPECT_EQ(documented.count(name), 1u)
          << word << " reads -" << name << " but the flag reference has no row for it";
    }
  }
  EXPECT_GT(checked, 150u);

  // The program's own options and the loop's -tofile.
  const Run program = RunLine({"corvantis", "-nc"}, {});
  for (const std::string& name : program.asked) {
    EXPECT_EQ(RowNames(SectionById(kProgramOptionsSection)).count(name), 1u) << name;
  }
  EXPECT_EQ(program.asked.size(), RowNames(SectionById(kProgramOptionsSection)).size());
  const Run every = RunLine({"pwd", "-nc"}, {});
  EXPECT_EQ(every.asked, RowNames(SectionById(kEveryCommandSection)));
}

// Every row names a flag that a command reads: its example, run, holds it
// and the command finds it there.
TEST_F(ManualFlags, EveryRowsExampleHoldsAFlagItsCommandReads) {
  std::size_t rows = 0;
  for (const FlagSection& section : FlagReference()) {
    for (const FlagHelp& flag : section.flags) {
      ++rows;
      const std::string where = section.id + " -" + flag.names.front() + ": " + flag.example;
      CommandArgs tokens = TokenizeCommandLine(flag.example);
      ASSERT_FALSE(tokens.empty()) << where;
      const std::string& word = tokens.front();
      if (section.id == kProgramOptionsSection) {
        EXPECT_EQ(word, "corvantis") << where;
      } else if (section.id == kFilterFlagsSection) {
        const FlagSection* own = FindFlagSection(word);
        ASSERT_NE(own, nullptr) << where;
        EXPECT_TRUE(own->filter_flags) << where << ": " << word << " reads no filter flags";
      } else if (section.id != kEveryCommandSection) {
        EXPECT_EQ(FindFlagSection(word), &section) << where << ": not a line of " << section.id;
      }
      const Run run = RunLine(tokens, Names(flag.names.begin(), flag.names.end()));
      EXPECT_EQ(std::count(flag.names.begin(), flag.names.end(), run.stopped_at), 1)
          << where << ": the command never found the flag";
    }
  }
  EXPECT_GT(rows, 150u);
}

// The chapter of the built manual shows every row.
TEST_F(ManualFlags, TheManualShowsEveryRow) {
  std::ifstream in(CORVANTIS_MANUAL_PATH, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string manual = text.str();
  ASSERT_FALSE(manual.empty());
  EXPECT_NE(manual.find("<h2 id=\"flags\">Flags</h2>"), std::string::npos);
  for (const FlagSection& section : FlagReference()) {
    EXPECT_NE(manual.find("id=\"flags-" + HtmlEscape(section.id) + "\""), std::string::npos)
        << section.id;
    for (const FlagHelp& flag : section.flags) {
      const std::string id = "flag-" + section.id + "-" + flag.names.front();
      EXPECT_NE(manual.find("id=\"" + HtmlEscape(id) + "\">" + HtmlEscape(flag.form) + "<"),
                std::string::npos)
          << id;
    }
  }
  // exec's entry: its -tofile takes the exec line alone.
  EXPECT_NE(manual.find("<h3 id=\"flags-exec\"><code>exec</code></h3>\n<p>exec FILE reads no "
                        "flags of its own."),
            std::string::npos);
  EXPECT_NE(manual.find("So exec FILE -tofile:OUT captures only the exec line"), std::string::npos);
  // The grantee forms of setacl and what the service answers a wrong one.
  EXPECT_NE(manual.find("uri=http://acs.amazonaws.com/groups/global/AllUsers"), std::string::npos);
  EXPECT_NE(manual.find("-grant-read:AllUsers (without uri=) gets a bare 400 InvalidArgument"),
            std::string::npos);
}

// The rows of local encryption name the metadata that put -le writes, from
// the names the upload sends.
TEST_F(ManualFlags, EncryptionRowsNameTheMetadataUploadsWrite) {
  const auto meaning = [](const std::string& word, const std::string& flag) {
    const FlagSection* section = FindFlagSection(word);
    if (section == nullptr) return std::string("no section " + word);
    for (const FlagHelp& row : section->flags) {
      if (row.names.front() == flag) return row.meaning;
    }
    return std::string("no row -" + flag);
  };
  EXPECT_EQ(std::string(kEncryptedPwdHintMetadata), "x-amz-meta-corvants-encrypted-pwd-hint");
  EXPECT_EQ(meaning("setopt", "clientencpwdhint"),
            "A reminder stored in the clear with every file put -le encrypts (metadata "
            "x-amz-meta-corvants-encrypted-pwd-hint); put refuses a hint that holds the "
            "password.");
  EXPECT_NE(meaning("put", "le").find(std::string("(") + kEncryptedByMetadata + ")"),
            std::string::npos);
  std::ifstream in(CORVANTIS_MANUAL_PATH, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("(metadata x-amz-meta-corvants-encrypted-pwd-hint)"),
            std::string::npos);
  EXPECT_EQ(text.str().find("corvants-hint"), std::string::npos);
}

}  // namespace

#include "commands/shortcuts.hpp"

#include <gtest/gtest.h>

#include <map>

#include "s3client/aws_client.hpp"
#include "shell/command_line_masking.hpp"
#include "shell/prompt_line_typer.hpp"
#include "shell/shortcut_store.hpp"
#include "shell/tokenizer.hpp"

namespace {

std::map<std::string, std::string>& Memory() {
  static std::map<std::string, std::string> values;
  return values;
}
bool MemoryRead(const std::string& word, std::string* line) {
  const auto found = Memory().find(word);
  if (found == Memory().end()) return false;
  *line = found->second;
  return true;
}
bool MemoryWrite(const std::string& word, const std::string& line) {
  if (word == "c9") return false;  // a store that fails for one name
  Memory()[word] = line;
  return true;
}
const ShortcutStore kMemoryStore{MemoryRead, MemoryWrite};

class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    Memory().clear();
    ResetShellState();
    SetShortcutStore(&kMemoryStore);
    TakePromptPrefill();
  }
  void TearDown() override {
    SetShortcutStore(nullptr);
    ResetShellState();
  }
  // Runs a command line as the loop would: the current line is set, the
  // command word lower-cased.
  int Run(const std::string& line, std::string* printed) {
    SetCurrentCommandLine(line);
    CommandArgs args = TokenizeCommandLine(line);
    for (char& c : args[0]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = Command_cN(args, aws_, nullptr);
    errors_ = testing::internal::GetCapturedStderr();
    *printed = testing::internal::GetCapturedStdout();
    return status;
  }
  AWS aws_{"", "", ""};
  std::string errors_;  // what the last run said on standard error
};

struct StoreCase {
  const char* line;
  int status;
  const char* printed;
  const char* stored;  // null: nothing written
};

constexpr const char* kSecretRefused =
    "Can not assign a command that carries a secret (saveauth keys, an encryption password, a "
    "proxy login) to a command shortcut.\n";

TEST_F(Shortcuts, StoringTable) {
  const StoreCase cases[] = {
      {"c3 pwd", 0, "c3 : pwd\n", "pwd"},
      {"   C3    ls  \"a  b\"  -r  ", 0, "c3 : ls  \"a  b\"  -r\n", "ls  \"a  b\"  -r"},
      {"c4 <reset>", 0, "c4 : \n", ""},
      {"c1 c2", 1, "Can not assign command shortcut to command shortcut.\n", nullptr},
      {"c1 C2", 1, "Can not assign command shortcut to command shortcut.\n", nullptr},
      {"c1 c2 +", 0, "c1 : c2 +\n", "c2 +"},
      {"c9 pwd", 1, "", nullptr},
      {"c2 saveauth AKIAEXAMPLE SECRETKEY", 1, kSecretRefused, nullptr},
      {"c2 setopt -clientencpwd:hunter2", 1, kSecretRefused, nullptr},
      {"c2 setopt -clientencpwd:", 0, "c2 : setopt -clientencpwd:\n", "setopt -clientencpwd:"},
      {"c5 setopt -proxyserver:http://bob:pass@10.0.0.1:8080", 1, kSecretRefused, nullptr},
      {"c5 setopt -proxyserver:http://10.0.0.1:8080", 0,
       "c5 : setopt -proxyserver:http://10.0.0.1:8080\n",
       "setopt -proxyserver:http://10.0.0.1:8080"},
  };
  for (const auto& c : cases) {
    Memory().clear();
    std::string printed;
    EXPECT_EQ(Run(c.line, &printed), c.status) << c.line;
    EXPECT_EQ(printed, c.printed) << c.line;
    const std::string word = c.line[0] == ' ' ? "c3" : std::string("c") + c.line[1];
    if (c.stored == nullptr) {
      EXPECT_EQ(Memory().count(word), 0u) << c.line;
    } else {
      EXPECT_EQ(Memory()[word], c.stored) << c.line;
    }
    // Only the store's own failure is reported there.
    EXPECT_EQ(errors_, word == "c9" ? "ERROR: The settings could not be saved.\n" : "") << c.line;
  }
}

TEST_F(Shortcuts, LastCommandLine) {
  std::string printed;
  SetLastCommandLine("  pwd  ");
  EXPECT_EQ(Run("c5 <last>", &printed), 0);
  EXPECT_EQ(Memory()["c5"], "pwd");
  SetLastCommandLine("c5");
  EXPECT_EQ(Run("c6 <last>", &printed), 1);
  SetLastCommandLine("saveauth AK SK name");
  EXPECT_EQ(Run("c6 <last>", &printed), 1);
  EXPECT_EQ(Memory().count("c6"), 0u);
}

TEST_F(Shortcuts, RunRecallAndShow) {
  Memory()["c3"] = "ls -cond:\"size > 1\" (x+y)";
  Memory()["c4"] = "";
  std::string printed;
  EXPECT_EQ(Run("c3", &printed), 0);
  EXPECT_EQ(TakePendingCommand(), "ls -cond:\"size > 1\" (x+y)");

  EXPECT_EQ(Run("c4", &printed), 1);
  EXPECT_EQ(printed, "No memorized command found for c4\n");
  EXPECT_EQ(TakePendingCommand(), "");

  EXPECT_EQ(Run("c3 +", &printed), 0);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(TakePromptPrefill(), "ls -cond:\"size > 1\" (x+y)");
  EXPECT_EQ(TakePendingCommand(), "");

  EXPECT_EQ(Run("c6 +", &printed), 0);
  EXPECT_EQ(printed, "No memorized command found for c6\n");
  EXPECT_EQ(TakePromptPrefill(), "");

  Memory()["c1"] = "pwd";
  EXPECT_EQ(Run("cshow", &printed), 0);
  EXPECT_EQ(printed, "c1 : pwd\nc3 : ls -cond:\"size > 1\" (x+y)\n");

  EXPECT_EQ(Run("cshow x", &printed), 1);
  EXPECT_EQ(printed.rfind(":: Command shortcuts:\n:: c1, c2, c3 ... c9  (execute", 0), 0u)
      << printed;
}

TEST(SecretLines, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"saveauth AK SK", true},
      {"SaveAuth AK SK name", true},
      {"c3 saveauth AK SK", true},
      {"saveauth", false},
      {"setopt -clientencpwd:x", true},
      {"setopt /CLIENTENCPWD:\"a b\"", true},
      {"setopt -clientencpwd:", false},
      {"setopt -clientencpwdhint:my hint", false},
      {"setopt -proxyserver:http://bob:pass@10.0.0.1:8080", true},
      {"c1 setopt /PROXYSERVER:bob:pass@proxy", true},
      {"setopt -proxyserver:http://10.0.0.1:8080", false},
      {"setopt -proxyserver:auto", false},
      {"loadauth work", false},
      {"ls saveauth", false},
      {"", false},
  };
  for (const auto& [line, secret] : cases) EXPECT_EQ(LineCarriesSecret(line), secret) << line;
}

}  // namespace

/*
 * Unit tests drive the setopt and showopt command handlers against one client object and check
 * what they print, their status and the options they leave behind. The fixture resets shell state
 * before and after each test and loads saved options into the client, so each test starts from
 * stored defaults, where the retry count reads 3. Output is captured from standard output around
 * each handler call. A second client that loads options after setopt shows what setopt saved. Free
 * helpers for option masks, encryption parameters and non-ASCII checks are tested directly.
 */
#include <gtest/gtest.h>

#include "commands/setopt.hpp"
#include "commands/showopt.hpp"
#include "foundation/protected_strings.hpp"
#include "s3client/aws_client.hpp"
#include "shell/options_store.hpp"
#include "unit/test_support/temp_home.hpp"

namespace {

class OptionCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShellState();
    LoadOptions(aws_);
  }
  void TearDown() override { ResetShellState(); }
  // Captures everything the handler prints while it runs on aws_ with a null third argument; the
  // status goes out through result.
  std::string Run(CommandHandler handler, const CommandArgs& args, int& result) {
    testing::internal::CaptureStdout();
    result = handler(args, aws_, nullptr);
    return testing::internal::GetCapturedStdout();
  }
  // Only the retry count is returned; the wait read alongside it is dropped.
  uint32_t Retry() {
    uint32_t retry = 0;
    uint32_t wait = 0;
    aws_.GetRetry(retry, wait);
    return retry;
  }
  test_support::TempHome home_;
  AWS aws_{"", "", ""};
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every case puts a valid -retry:9 ahead of the bad option, so Retry() still reading 3 afterwards
// shows that one bad option refuses the whole command, including options already parsed.
TEST_F(OptionCommands, RefusalsChangeNothing) {
  struct Case {
    CommandArgs args;
    std::string message;
    bool help;
  };
  const Case cases[] = {
      {{"setopt", "-retry:9", "-timer:yes"}, "Invalid timer value.\n", true},
      {{"setopt", "-retry:9", "-timer"}, "Invalid timer value.\n", true},
      {{"setopt", "-retry:9", "-endpoint: \t"}, "Invalid endpoint.\n", true},
      {{"setopt", "-retry:9", "-protocol:ftp"}, "Invalid protocol.\n", true},
      {{"setopt", "-retry:9", "-useV4sign:maybe"},
       "Invalid value. Valid values are ON or OFF.\n",
       true},
      {{"setopt", "-retry:9", "-clientencprogram:|a <password> <output> <input>"},
       "Client encryption program path cannot be empty.\n",
       true},
      {{"setopt", "-retry:9", "-clientencprogram:/usr/bin/prog"},
       "A required tag is missing from the encryption program parms. Missing <input> tag.",
       true},
      {{"setopt", "-retry:9", "-clientencpwd:caf\xC3\xA9"},
       "Sorry, non-ASCII characters are not supported in the Client Encryption Password.\n",
       false},
      {{"setopt", "-retry:9", "-clientencpwdhint:\xC3\xA9t\xC3\xA9"},
       "Sorry, non-ASCII characters are not supported in the password hint.\n",
       false},
      {{"setopt", "-retry:-1"}, "Invalid retry value.\n", true},
      {{"setopt", "-retry:9", "/RetryWait: -5"}, "Invalid retrywait value.\n", true},
  };
  for (const Case& c : cases) {
    int result = 0;
    const std::string said = Run(Command_setopt, c.args, result);
    EXPECT_EQ(result, 1) << c.args.back();
    // The message must open the output (rfind at 0), and help says whether the usage text follows;
    // the two non-ASCII refusals print no usage.
    EXPECT_EQ(said.rfind(c.message, 0), 0u) << said;
    EXPECT_EQ(Contains(said, "setopt [-retry:X]"), c.help) << c.args.back();
    EXPECT_EQ(Retry(), 3u);
  }
}

// One command mixes a slash and upper-case flag, a flag without a value, zero values, encryption
// tags in mixed case and an unknown word; the unknown word is reported, yet the status stays 0
// because valid options were applied.
TEST_F(OptionCommands, ValuesAreLimitedAppliedAndSaved) {
  int result = 1;
  const std::string said = Run(
      Command_setopt,
      {"setopt", "/RETRY:5", "-verbosity", "-qmaxthreads:0", "-timeout:0",
       "-clientencprogram:/opt/enc|-k <PASSWORD> -o <Output> <input>", "-clientencpwd:pw", "stray"},
      result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Contains(said, " Number of retries on network error (-retry) : 5\n"));
  EXPECT_TRUE(Contains(said, " Wait time between retries (-retrywait) : 5 second(s)\n"));
  EXPECT_TRUE(Contains(said, " Verbosity output level (-verbosity) : 1 [default:1, max:3]\n"));
  // A zero thread count shows as the default 20, while a zero timeout is kept as 0.
  EXPECT_TRUE(Contains(said, "(-qmaxthreads) : 20 [default:20, max:100]\n"));
  EXPECT_TRUE(Contains(said, " Request timeout [default:60] (-timeout) : 0\n"));
  EXPECT_TRUE(Contains(said,
                       " Client Encryption Program (-clientencprogram) : custom [/opt/enc] "
                       "[parms:-k <PASSWORD> -o <Output> <input>]\n"));
  EXPECT_TRUE(Contains(said, " Client Encryption Password (-clientencpwd) : ********\n"));
  EXPECT_TRUE(Contains(said, "Option \"stray\" undefined.\n"));
  // The password appears only masked, never as plain text.
  EXPECT_FALSE(Contains(said, "pw\n"));
  EXPECT_EQ(UnprotectString(aws_.GetClientEncPwd()), L"pw");

  // A fresh client that loads options sees the retry, timeout and password that setopt saved.
  AWS restarted("", "", "");
  LoadOptions(restarted);
  uint32_t retry = 0;
  uint32_t wait = 0;
  restarted.GetRetry(retry, wait);
  EXPECT_EQ(retry, 5u);
  EXPECT_EQ(restarted.GetTimeout(), 0u);
  EXPECT_EQ(UnprotectString(restarted.GetClientEncPwd()), L"pw");

  // With no valid option, an unknown word alone fails with only its message; no arguments at all
  // fail too.
  EXPECT_EQ(Run(Command_setopt, {"setopt", "word"}, result), "Option \"word\" undefined.\n");
  EXPECT_EQ(result, 1);
  Run(Command_setopt, {"setopt"}, result);
  EXPECT_EQ(result, 1);
}

// A negative retry count or wait is refused (it would wrap to billions); a
// negative time-out or thread count has its bound: 0 (no time-out) and the
// default.
TEST_F(OptionCommands, NegativeNumbersWithABoundTakeIt) {
  // -2147483649 lies below the 32-bit signed range and still takes the 0 bound.
  const struct {
    const char* flag;
    std::string shown;
    uint32_t timeout;
    int32_t threads;
  } cases[] = {
      {"-timeout:-3", " Request timeout [default:60] (-timeout) : 0\n", 0, 5},
      {"-timeout:-2147483649", " Request timeout [default:60] (-timeout) : 0\n", 0, 5},
      {"-timeout:99999999", " Request timeout [default:60] (-timeout) : 1000000\n", 1000000, 5},
      {"-qmaxthreads:-2", "(-qmaxthreads) : 20 [default:20, max:100]\n", 60, 20},
  };
  for (const auto& c : cases) {
    // Both values are reset before each case so the option not named keeps a known value:
    // -qmaxthreads:-2 leaves timeout at 60, and -timeout:99999999 is capped at 1000000 with
    // threads still 5.
    aws_.SetTimeout(60);
    aws_.SetQMaxThreads(5);
    int result = 1;
    const std::string said = Run(Command_setopt, {"setopt", c.flag}, result);
    EXPECT_EQ(result, 0) << said;
    EXPECT_TRUE(Contains(said, c.shown)) << said;
    EXPECT_EQ(aws_.GetTimeout(), c.timeout) << c.flag;
    EXPECT_EQ(aws_.GetQMaxThreads(), c.threads) << c.flag;
  }
}

TEST_F(OptionCommands, ResetByMask) {
  int result = 1;
  Run(Command_setopt, {"setopt", "-retry:7", "-usepathstyle:on", "-timer:ON"}, result);
  EXPECT_TRUE(aws_.GetUsePathStyle());
  // A reset naming one option resets only that option and lists it alone; retry keeps its 7.
  std::string said = Run(Command_setopt, {"setopt", "-reset", "-usepathstyle"}, result);
  EXPECT_EQ(said,
            "The following default options were set: \n"
            " Use path-style requests (-usepathstyle) : off\n");
  EXPECT_EQ(Retry(), 7u);
  // A reset whose option name is unknown resets everything and prints every section, so retry
  // returns to 3 and the timer is off.
  said = Run(Command_setopt, {"setopt", "-reset", "-undefined"}, result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Contains(said, " -- Encryption Options --\n"));
  EXPECT_TRUE(Contains(said, " -- Advanced Options --\n"));
  EXPECT_EQ(Retry(), 3u);
  EXPECT_FALSE(GetTimerOption());
}

TEST_F(OptionCommands, ShowoptMasksAndTails) {
  int result = 1;
  // -registry alone prints the registry lines and a closing " -- "; with -timer added, only the
  // timer line shows, followed by the reset hints.
  EXPECT_EQ(Run(Command_showopt, {"showopt", "-registry"}, result),
            " Max File Size check MD5 exists (registry 'maxsizeMD5existcheck')  : 209715200\n"
            " Max File Size MD5 multi-part recalc (registry 'maxsizeMD5recalc') : 1073741824\n"
            " Retry on timeout (registry 'retryontimeout') : 1\n"
            " -- \n");
  EXPECT_EQ(Run(Command_showopt, {"showopt", "-registry", "-timer"}, result),
            " Timer (-timer) : off\n"
            " -- \n"
            " Use \"setopt -reset\" to reset all options to default values\n"
            " Use \"setopt -reset -OPTION\" to reset a specific OPTION to default value\n");
  // -retrywait maps to the retry bit, and /Region:x counts despite its slash and value. "none" has
  // no prefix, so it adds nothing.
  EXPECT_EQ(ParseOptionMask({"showopt", "-retrywait", "/Region:x", "none"}),
            kOptRetry | kOptRegion);
}

TEST(EncryptionParms, TheLastMissingTagIsNamed) {
  std::string message;
  EXPECT_TRUE(CheckEncryptionParms("-P <PassWord> <OUTPUT> <input>", message));
  EXPECT_EQ(message, "");
  EXPECT_FALSE(CheckEncryptionParms("<input>", message));
  // Tags match case-insensitively, and the message names the last missing tag in the order
  // password, output, input. "<input>" alone lacks password and output, so output is named;
  // "/usr/bin/prog" in the refusals test lacks all three and names input.
  EXPECT_EQ(message.rfind("Missing <output> tag.", 0), 0u);
  EXPECT_FALSE(ContainsNonASCII(L"plain ascii ~"));
  // U+0080 is the first code point outside ASCII; "~" is still inside it.
  EXPECT_TRUE(ContainsNonASCII(L"\x0080"));
}

}  // namespace

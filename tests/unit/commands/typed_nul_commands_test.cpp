#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "commands/command_words.hpp"
#include "shell/command_loop.hpp"
#include "shell/command_table.hpp"
#include "shell/shell_state.hpp"
#include "unit/s3client/loopback_client.hpp"
#include "unit/test_support/temp_folder.hpp"

namespace {

// Command lines as a script or piped input gives them to the shell, run
// against a scripted loopback server that would accept anything.
struct TypedNulCommands : LoopbackClient {
  std::string out;
  std::string err;

  void SetUp() override {
    LoopbackClient::SetUp();
    ResetShellState();
    InstallConditionsAndCommands();
  }
  void TearDown() override { ResetShellState(); }

  // Runs the lines; what the server saw, "METHOD target" a request.
  std::vector<std::string> Run(const std::vector<std::string>& lines) {
    loopback::Server server({}, loopback::Fixed("200 OK", "<AccessControlPolicy/>"));
    Use(server);
    ResetShellState();
    ReplaceCommandQueue(lines);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunCommandLoop(client, true);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    std::vector<std::string> sent;
    for (const loopback::Request& request : server.Requests()) {
      sent.push_back(request.method + " " + request.target);
    }
    return sent;
  }
};

std::string WithNul(const std::string& text) {
  std::string line = text;
  for (char& c : line) {
    if (c == '@') c = '\0';
  }
  return line;
}

}  // namespace

// Whatever reads a word as a C string cuts it at a NUL character: "b/\0x"
// would name the bucket b, "b/a\0b" the object a. A word holding one stops
// its command before anything is sent, for every command that takes a key,
// wherever the word stands. ("@" marks the NUL in the table.)
TEST_F(TypedNulCommands, WordHoldingNulIsRefusedBeforeAnythingIsSent) {
  const struct {
    const char* line;
    const char* refused;  // the word named, NUL shown as "\0"
    int position;
  } cases[] = {
      {"del b/@old.txt -noconfirm", "b/\\0old.txt", 3},
      {"del b/a@b -noconfirm", "b/a\\0b", 4},
      {"del b/d/@* -s -noconfirm", "b/d/\\0*", 5},
      {"setacl b/@x -cacl:public-read", "b/\\0x", 3},
      {"setacl b/x -cacl:public-read@", "-cacl:public-read\\0", 18},
      {"setmeta b/@x -meta:x-amz-meta-a:1", "b/\\0x", 3},
      {"setmeta b/a b@ -meta:x-amz-meta-a:1", "b\\0", 2},
      {"getmeta b/@x", "b/\\0x", 3},
      {"getacl b/@x", "b/\\0x", 3},
      {"copy b/@x b/y", "b/\\0x", 3},
      {"copy b/x b/\xC3\xA9@y", "b/\xC3\xA9\\0y", 4},
      {"restore b/@x -days:1", "b/\\0x", 3},
      {"put f.txt b/@d/", "b/\\0d/", 3},
      {"mkfol b/@new", "b/\\0new", 3},
      {"lsupl b/@d/", "b/\\0d/", 3},
      {"rmupl b/@d/", "b/\\0d/", 3},
      {"ls b/@*", "b/\\0*", 3},
      {"cd b/@d", "b/\\0d", 3},
  };
  for (const auto& c : cases) {
    const std::string line = WithNul(c.line);
    EXPECT_EQ(Run({line}), std::vector<std::string>()) << c.line;
    EXPECT_EQ(err, "\"" + std::string(c.refused) + "\" holds a NUL character at position " +
                       std::to_string(c.position) + ": the command was not run.\n")
        << c.line;
    EXPECT_EQ(GetLastStatus(), 1) << c.line;
    EXPECT_EQ(GetExitStatus(), 1) << c.line;
    EXPECT_EQ(GetCurrentS3Location(), "/") << c.line;
  }
}

// A script file carries the NUL to the shell as piped input does; the lines
// around it run.
TEST_F(TypedNulCommands, ScriptLineHoldingNulIsRefused) {
  test_support::TempFolder folder("corvantis-nul-script");
  const std::string script = folder.Path() + "/nul.txt";
  std::ofstream(script, std::ios::binary) << WithNul("pwd\ndel b/@old.txt -noconfirm\npwd\n");
  EXPECT_EQ(Run({"exec " + script}), std::vector<std::string>());
  EXPECT_EQ(err,
            "\"b/\\0old.txt\" holds a NUL character at position 3: the command was not run.\n");
  EXPECT_NE(out.find("/>del b/\\0old.txt -noconfirm\n"), std::string::npos) << out;
  EXPECT_EQ(GetExitStatus(), 1);
  EXPECT_EQ(GetLastStatus(), 0);  // the pwd after it ran
}

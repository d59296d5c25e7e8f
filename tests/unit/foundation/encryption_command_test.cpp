#include "foundation/encryption_command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/encryption_temp_files.hpp"
#include "platform/child_process.hpp"
#include "shell/option_commands.hpp"

namespace {

namespace fs = std::filesystem;

struct FillCase {
  const char* parameter_template;
  const char* password;
  const char* input;
  const char* output;
  std::vector<std::string> arguments;
};

TEST(EncryptionTemplate, FillTable) {
  const FillCase cases[] = {
      {"-e -p <password> -o <output> <input>",
       "pw",
       "/a/b c",
       "/t/o.enc",
       {"-e", "-p", "pw", "-o", "/t/o.enc", "/a/b c"}},
      {"a -y -p<password> <output> <input>", "pw", "in", "out", {"a", "-y", "-ppw", "out", "in"}},
      {"-P <PASSWORD> <Output> <INPUT>", "x", "i", "o", {"-P", "x", "o", "i"}},
      {"<input> <input>", "", "i", "o", {"i", "i"}},
      // A tag inside a file name is the file's text, not a tag.
      {"<output> <input>", "pw", "/d/<output>", "/o", {"/o", "/d/<output>"}},
      {"<input>", "pw", "/d/<password>\" $(touch x) ;", "/o", {"/d/<password>\" $(touch x) ;"}},
      // An empty password leaves no empty argument behind, a quoted word does.
      {"-p <password> -o <output>", "", "i", "o", {"-p", "-o", "o"}},
      {"\"-p <password>\" \"\" <output>", "pw", "i", "o", {"-p pw", "", "o"}},
      {"<output> <input>", "pw", "", "o", {"o", ""}},
      {"", "pw", "i", "o", {}},
      {"  x<input>x <inputx> <in put>  ", "pw", "i", "o", {"xix", "<inputx>", "<in", "put>"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FillEncryptionTemplate(c.parameter_template, c.password, c.input, c.output),
              c.arguments)
        << c.parameter_template;
  }
}

TEST(EncryptionTemplate, MissingTagsAreRefusedWithTheLastMissingTag) {
  const std::string password_missing =
      "Missing <password> tag. This tag indicates where the password should be placed on the "
      "client encryption program command line.";
  const std::string output_missing =
      "Missing <output> tag. This tag indicates where the output file name should be placed on "
      "the client encryption program command line.";
  const std::string input_missing =
      "Missing <input> tag. This tag indicates where the input file name should be placed on the "
      "client encryption program command line.";
  const std::pair<const char*, std::string> cases[] = {
      {"-e -p <password> -o <output> <input>", ""},
      {"a -y -p<PASSWORD> <Output> <INPUT>", ""},
      {"-o <output> <input>", password_missing},
      {"-p <password> <input>", output_missing},
      {"-p <password> <output>", input_missing},
      {"", input_missing},
      {"<input>", output_missing},
  };
  for (const auto& [parameters, expected] : cases) {
    std::string message = "old";
    EXPECT_EQ(CheckEncryptionParms(parameters, message), expected.empty()) << parameters;
    EXPECT_EQ(message, expected) << parameters;
  }
  for (const char* name : {"aescrypt", "7ZIP"}) {
    const EncryptionPreset* preset = FindEncryptionPreset(name);
    ASSERT_NE(preset, nullptr) << name;
    std::string message;
    EXPECT_TRUE(CheckEncryptionParms(preset->parameters, message)) << name;
  }
  EXPECT_STREQ(FindEncryptionPreset("7zip")->program, "7z");
  EXPECT_STREQ(FindEncryptionPreset("AESCrypt")->program, "aescrypt");
  EXPECT_EQ(FindEncryptionPreset("custom"), nullptr);
}

TEST(EncryptionTempFiles, CandidateNames) {
  const std::tuple<const char*, int, std::string> cases[] = {
      {"/home/u/report.pdf", 0, "/t/report.pdf.0A1B2C3D.enc"},
      {"/home/u/report.pdf", 5, "/t/report.pdf.5.0A1B2C3D.enc"},
      {"/home/u/report.pdf", 99, "/t/report.pdf.99.0A1B2C3D.enc"},
      {"/home/u/report.pdf", 100, "/t/~s3tmp1.0A1B2C3D.enc"},
      {"/home/u/report.pdf", 109, "/t/~s3tmp10.0A1B2C3D.enc"},
      {"/home/u/Makefile", 0, "/t/Makefile.0A1B2C3D.enc"},
      {"/home/u/.bashrc", 0, "/t/.bashrc.0A1B2C3D.enc"},
      {"plain", 1, "/t/plain.1.0A1B2C3D.enc"},
  };
  for (const auto& [path, attempt, expected] : cases) {
    EXPECT_EQ(EncryptionTempFileCandidate("/t/", path, attempt, "0A1B2C3D"), expected) << path;
  }
  const std::string hex = GetRandomHex8();
  EXPECT_EQ(hex.size(), 8u);
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
}

// Each test gets its own $TMPDIR and a PATH that finds "7z" (Debian's 7-Zip
// installs the program as 7zz).
class EncryptionRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corv-enc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr) << std::strerror(errno);
    root_ = pattern;
    old_tmpdir_ = Env("TMPDIR");
    old_path_ = Env("PATH");
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "files");
    for (const char* name : {"7z", "7zz"}) {
      for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const fs::path found = fs::path(dir) / name;
        if (seven_zip_.empty() && access(found.c_str(), X_OK) == 0) seven_zip_ = found;
      }
    }
    if (!seven_zip_.empty()) fs::create_symlink(seven_zip_, root_ / "bin" / "7z");
    setenv("PATH", ((root_ / "bin").string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    if (old_tmpdir_.empty()) unsetenv("TMPDIR");
    setenv("PATH", old_path_.c_str(), 1);
    fs::remove_all(root_);
  }
  static std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  }
  static void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A stand-in program: writes its arguments one per line, then exits with
  // the given code.
  fs::path StandIn(int exit_code) {
    const fs::path script = root_ / "bin" / "stand-in";
    WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                          (root_ / "args.txt").string() + "\"\nexit " + std::to_string(exit_code) +
                          "\n");
    chmod(script.c_str(), 0700);
    return script;
  }

  fs::path root_;
  fs::path seven_zip_;
  std::string old_tmpdir_;
  std::string old_path_;
};

TEST_F(EncryptionRun, TempFolderIsPrivateAndNamesAreReserved) {
  const std::string folder = GetTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.rfind((root_ / "tmp").string(), 0), 0u) << folder;
  struct stat info {};
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const std::string first = GetEncryptionTempFileName(folder, "/x/data.bin");
  const std::string second = GetEncryptionTempFileName(folder, "/x/data.bin");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  ASSERT_EQ(lstat(first.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);
  EXPECT_TRUE(GetEncryptionTempFileName(folder + "missing/", "/x/data.bin").empty());
}

TEST_F(EncryptionRun, TempFolderThatIsALinkIsRefused) {
  const fs::path planted = root_ / "tmp" / ("corvantis-" + std::to_string(geteuid()));
  fs::create_symlink(root_ / "files", planted);
  EXPECT_EQ(GetTempFolder(), "");
}

TEST_F(EncryptionRun, SevenZipPresetEncryptsIntoTheTempFolderAndDecryptsBack) {
  if (seven_zip_.empty()) GTEST_SKIP() << "7-Zip is not installed (scripts/setup.sh installs it)";
  std::string content;
  for (int i = 0; i < 70000; ++i) content += static_cast<char>((i * 7919) % 256);
  const fs::path input = root_ / "files" / "we \"ird\" $(touch pwned) 'name'.bin";
  WriteFile(input, content);
  const std::string output = GetEncryptionTempFileName(GetTempFolder(), input.string());
  ASSERT_FALSE(output.empty());

  const EncryptionPreset* preset = FindEncryptionPreset("7zip");
  ASSERT_EQ(RunEncryptionCommand(preset->program, preset->parameters, "s3cr3t pw", input.string(),
                                 output),
            0);
  EXPECT_NE(ReadFile(output).find("7z"), std::string::npos);
  EXPECT_EQ(ReadFile(output).find(content.substr(0, 64)), std::string::npos);

  const fs::path restored = root_ / "restored";
  ASSERT_EQ(platform::RunAndWait("7z", {"e", "-y", "-ps3cr3t pw", "-o" + restored.string(), output},
                                 nullptr),
            0);
  EXPECT_EQ(ReadFile(restored / input.filename()), content);
  EXPECT_NE(
      platform::RunAndWait("7z", {"e", "-y", "-pwrong", "-o" + restored.string(), output}, nullptr),
      0);
  EXPECT_FALSE(fs::exists(root_ / "files" / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(EncryptionRun, FileNamesReachTheProgramAsOneArgumentEach) {
  const fs::path program = StandIn(0);
  const std::string input = (root_ / "files" / "a \"b\" $(touch pwned) `id` ;x").string();
  const std::string output = (root_ / "files" / "out <input>.enc").string();
  EXPECT_EQ(RunEncryptionCommand(program, "-e -p <password> -o <output> <input>", "p w$(id)", input,
                                 output),
            0);
  EXPECT_EQ(ReadFile(root_ / "args.txt"), "-e\n-p\np w$(id)\n-o\n" + output + "\n" + input + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(root_ / "files" / "pwned"));
}

TEST_F(EncryptionRun, ExitCodesAndFailuresToStart) {
  EXPECT_EQ(RunEncryptionCommand(StandIn(7), "<input> <output>", "", "i", "o"), 7);
  errno = 0;
  EXPECT_EQ(RunEncryptionCommand((root_ / "no-such-program").string(), "<input>", "", "i", "o"),
            kEncryptionNotStarted);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(RunEncryptionCommand("no-such-program-on-path", "<input>", "", "i", "o"),
            kEncryptionNotStarted);
}

TEST_F(EncryptionRun, AbortFlagStopsTheProgram) {
  const fs::path script = root_ / "bin" / "slow";
  WriteFile(script, "#!/bin/sh\nsleep 60\n");
  chmod(script.c_str(), 0700);
  std::atomic<bool> abort{true};
  EXPECT_EQ(RunEncryptionCommand(script, "<input>", "", "i", "o", &abort), kEncryptionAborted);
}

TEST_F(EncryptionRun, OnlyAnEmptyReservationIsRemovedBeforeTheRun) {
  const fs::path program = StandIn(0);
  const fs::path kept = root_ / "files" / "kept.enc";
  WriteFile(kept, "data");
  RunEncryptionCommand(program, "<output>", "", "i", kept);
  EXPECT_EQ(ReadFile(kept), "data");
  const fs::path reserved = root_ / "files" / "reserved.enc";
  WriteFile(reserved, "");
  RunEncryptionCommand(program, "<output>", "", "i", reserved);
  EXPECT_FALSE(fs::exists(reserved));
}

}  // namespace

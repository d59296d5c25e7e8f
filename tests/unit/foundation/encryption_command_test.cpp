/*
 * Checks how a client encryption program is run. FillEncryptionTemplate turns a parameter template
 * into an argument list, CheckEncryptionParms and the preset lookups decide how the password is
 * passed, and the temp-file helpers reserve private output names. RunEncryptionCommand is then
 * tried with the real 7z program when installed, and with shell scripts that record their
 * arguments, their input and any key file. The EncryptionRun fixture gives each test a private
 * root, a TMPDIR inside it and a bin folder first on PATH, and restores both variables afterwards.
 */
#include "foundation/encryption_command.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/setopt.hpp"
#include "foundation/encryption_run.hpp"
#include "foundation/encryption_temp_files.hpp"
#include "platform/child_process.hpp"

namespace {

namespace fs = std::filesystem;

struct FillCase {
  const char* parameter_template;
  const char* password;
  const char* input;
  const char* output;
  std::vector<std::string> arguments;
};

// Tags match in any case and may sit inside a word, as in "-p<password>" or "x<input>x"; a tag
// inside a substituted name is not expanded again. Words split on spaces and double quotes group a
// word, so "" stays an empty argument. An empty password drops its word, while an empty input name
// still gives an empty argument. Near-tags such as <inputx>, or a tag broken by a space, stay as
// written.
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

// The tags are checked in the order password, output, input, and the message keeps the last one
// missing. So an empty template reports input, and "<input>" alone reports output. On success the
// old message is cleared.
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
  // Preset names are found regardless of case, and "custom" is not a preset.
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

// A preset is run in its own form only with its own template; the same
// program under a template of the user's is the user's program.
TEST(EncryptionTemplate, PasswordPassingPerSettings) {
  const std::string aes = FindEncryptionPreset("aescrypt")->parameters;
  const std::string seven = FindEncryptionPreset("7zip")->parameters;
  // The preset's own form needs its name and its unchanged template; the program path may differ.
  // Adding " -mx9" or naming the preset custom falls back to passing the password on the command
  // line.
  const std::pair<EncryptionSettings, PasswordPassing> cases[] = {
      {{"aescrypt", "aescrypt", aes}, PasswordPassing::kKeyFile},
      {{"7zip", "7z", seven}, PasswordPassing::kStandardInput},
      {{"7ZIP", "/usr/bin/7z", seven}, PasswordPassing::kStandardInput},
      {{"7zip", "7z", seven + " -mx9"}, PasswordPassing::kCommandLine},
      {{"custom", "7z", seven}, PasswordPassing::kCommandLine},
      {{"custom", "gpg", "-c --passphrase <password> -o <output> <input>"},
       PasswordPassing::kCommandLine},
  };
  for (const auto& [settings, passing] : cases) {
    EXPECT_EQ(PasswordPassingOf(settings), passing) << settings.name << " " << settings.parameters;
  }
}

// The settings show a preset as it is run: the password never in its
// arguments; a program of the user's shows its template as stored.
TEST(EncryptionTemplate, ParametersShownAsRun) {
  const std::string aes = FindEncryptionPreset("aescrypt")->parameters;
  const std::string seven = FindEncryptionPreset("7zip")->parameters;
  const std::pair<EncryptionSettings, std::string> cases[] = {
      {{"aescrypt", "aescrypt", aes},
       "-e -k <keyfile> -o <output> -, password in <keyfile>, <input> on standard input"},
      {{"7zip", "7z", seven}, "a -y -spd -p -- <output> <input>, password on standard input"},
      {{"7zip", "7z", seven + " -mx9"}, seven + " -mx9"},
      {{"custom", "/opt/enc", "-k <PASSWORD> -o <output> <input>"},
       "-k <PASSWORD> -o <output> <input>"},
  };
  for (const auto& [settings, shown] : cases) {
    EXPECT_EQ(EncryptionParametersAsRun(settings), shown) << settings.name;
  }
}

TEST(EncryptionTemplate, PresetArgumentListsHoldNoPassword) {
  // "--" ends the switches, so names such as "-w*?.txt" or "@l *.txt" are read as file names. "-p"
  // carries no password, which the 7zip run writes to standard input instead. The trailing "-" in
  // the aescrypt list goes with the input given on standard input.
  EXPECT_EQ(SevenZipAddArguments("/t/o.enc", "/d/-w*?.txt"),
            (std::vector<std::string>{"a", "-y", "-spd", "-p", "--", "/t/o.enc", "/d/-w*?.txt"}));
  EXPECT_EQ(SevenZipRenameArguments("/t/o.enc", "a.txt", "@l *.txt"),
            (std::vector<std::string>{"rn", "-y", "-spd", "--", "/t/o.enc", "a.txt", "@l *.txt"}));
  EXPECT_EQ(AesCryptArguments("/t/key.1.tmp", "/t/o.enc"),
            (std::vector<std::string>{"-e", "-k", "/t/key.1.tmp", "-o", "/t/o.enc", "-"}));
  // Two leading bytes, then each character followed by a zero byte, so "pW1" gives 2 + 3 * 2 = 8
  // bytes.
  EXPECT_EQ(AesCryptKeyFileBytes("pW1"), std::string("\xFF\xFEp\0W\0"
                                                     "1\0",
                                                     8));
}

TEST(EncryptionTempFiles, CandidateNames) {
  // Attempt 0 adds only the random part, and attempts 1 to 99 insert the attempt number. From 100
  // on, the source name is replaced by ~s3tmp followed by attempt - 99, so 109 gives ~s3tmp10.
  // Only the file name of the path is used, with the folder prefixed as given.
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
    // mkdtemp replaces the X characters and creates the folder, so each test gets a root of its
    // own.
    char pattern[] = "/tmp/corv-enc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr) << std::strerror(errno);
    root_ = pattern;
    old_tmpdir_ = Env("TMPDIR");
    old_path_ = Env("PATH");
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "files");
    // The first executable found wins, with 7z looked for before 7zz. It is linked as bin/7z, so
    // "7z" on PATH resolves to it under either name.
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
    // Env gives "" for an unset variable, so an empty old value is restored as unset.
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
    // The script always writes root/args.txt, so each run replaces the previous record.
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
  // The folder must lie under $TMPDIR, end in '/' and have mode 0700.
  const std::string folder = GetTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.rfind((root_ / "tmp").string(), 0), 0u) << folder;
  struct stat info {};
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // Each call reserves a new empty file with mode 0600; a folder that does not exist yields no
  // name.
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
  // The folder name is corvantis- plus the effective user id; a link placed there in advance makes
  // GetTempFolder return an empty name.
  const fs::path planted = root_ / "tmp" / ("corvantis-" + std::to_string(geteuid()));
  fs::create_symlink(root_ / "files", planted);
  EXPECT_EQ(GetTempFolder(), "");
}

// The file as the upload engine hands it over: its path and a descriptor
// opened on it (links followed).
class OpenSource {
 public:
  // open gives -1 on failure, and the destructor closes only a valid descriptor.
  explicit OpenSource(const fs::path& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    source_ = {path.string(), fd_};
  }
  ~OpenSource() {
    if (fd_ >= 0) close(fd_);
  }
  const EncryptionSource& Get() const { return source_; }

 private:
  int fd_;
  EncryptionSource source_;
};

// An empty program keeps the preset's own; the name and template always come from the preset.
EncryptionSettings Preset(const char* name, const std::string& program = "") {
  const EncryptionPreset* preset = FindEncryptionPreset(name);
  return {preset->name, program.empty() ? preset->program : program, preset->parameters};
}

EncryptionSettings Custom(const std::string& program, const std::string& parameters) {
  return {"custom", program, parameters};
}

// 7-Zip itself: what it stores is the file's own name, every character
// literal, with the bytes of the file a link leads to; and the password
// opens it.
TEST_F(EncryptionRun, SevenZipPresetStoresTheNamedFileLiterally) {
  if (seven_zip_.empty()) GTEST_SKIP() << "7-Zip is not installed (scripts/setup.sh installs it)";
  std::string content;
  // 70000 varied bytes, so the check below can look for the first 64 of them in the encrypted
  // output.
  for (int i = 0; i < 70000; ++i) content += static_cast<char>((i * 7919) % 256);
  const fs::path files = root_ / "files";
  WriteFile(files / "target.bin", content);
  // Names that 7-Zip would read as wildcards, switches or a list file.
  WriteFile(files / "w*.txt", "w-star");
  // wbig.txt is present so that "w*.txt" read as a wildcard would take a second file, which the
  // one-entry check below would catch.
  WriteFile(files / "wbig.txt", std::string(3000, 'b'));
  WriteFile(files / "-q?.txt", "dash");
  WriteFile(files / "@list name.txt", "at");
  fs::create_symlink("target.bin", files / "link to it.bin");
  const std::pair<std::string, std::string> cases[] = {
      {"we \"ird\" $(touch pwned) 'name'.bin", content},
      {"w*.txt", "w-star"},
      {"-q?.txt", "dash"},
      {"@list name.txt", "at"},
      {"link to it.bin", content},
  };
  // The name with quotes and a command substitution is written here, once the table has given it.
  WriteFile(files / cases[0].first, content);
  for (const auto& [name, bytes] : cases) {
    const OpenSource source(files / name);
    const std::string output = GetEncryptionTempFileName(GetTempFolder(), name);
    ASSERT_FALSE(output.empty());
    ASSERT_EQ(RunEncryptionCommand(Preset("7zip"), "s3cr3t pw", source.Get(), output, "").status, 0)
        << name;
    // None of the first 64 plain bytes may appear as they are in the encrypted file.
    EXPECT_EQ(ReadFile(output).find(bytes.substr(0, 64)), std::string::npos) << name;

    const fs::path restored = root_ / "restored";
    fs::remove_all(restored);
    // Extracting with the password must give exactly one regular file, named as given. For the
    // link it must hold the bytes the link leads to rather than the link itself.
    ASSERT_EQ(platform::RunAndWait(
                  "7z", {"x", "-y", "-ps3cr3t pw", "-o" + restored.string(), output}, nullptr)
                  .status,
              0)
        << name;
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(restored)) {
      found.push_back(entry.path().filename().string());
      EXPECT_TRUE(entry.is_regular_file() && !entry.is_symlink()) << name;
    }
    EXPECT_EQ(found, std::vector<std::string>{name});
    EXPECT_EQ(ReadFile(restored / name), bytes) << name;
    // A wrong password must fail to extract.
    EXPECT_NE(platform::RunAndWait("7z", {"x", "-y", "-pwrong", "-o" + restored.string(), output},
                                   nullptr)
                  .status,
              0);
  }
  // The $(touch pwned) in a name never ran, neither in the files folder nor in the working
  // directory.
  EXPECT_FALSE(fs::exists(files / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

// A stand-in for a preset program: writes its arguments, what it read on its
// input, and the mode and bytes of any "-k" key file, then exits with 0.
fs::path PresetStandIn(const fs::path& root) {
  const fs::path script = root / "bin" / "preset-stand-in";
  // Each run writes report.args and report.input, and when called with -k it also writes the key
  // file's mode and bytes.
  std::string text = R"(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done > "$R.args"
cat > "$R.input"
while [ $# -gt 0 ]; do
  if [ "$1" = -k ]; then stat -c %a "$2" > "$R.keymode"; cat "$2" > "$R.key"; fi
  shift
done
)";
  // R= is placed after the first line, the #! line, so the script knows where to write its
  // reports.
  text.insert(text.find('\n') + 1, "R='" + (root / "report").string() + "'\n");
  std::ofstream(script) << text;
  chmod(script.c_str(), 0700);
  return script;
}

// The password never reaches an argument list: 7-Zip reads it on its input,
// AES Crypt from a key file only the user can read, removed after the run
// (AES Crypt itself is not a Debian package: its stand-in checks what it gets).
TEST_F(EncryptionRun, PresetsGetThePasswordOutsideTheirArguments) {
  const fs::path program = PresetStandIn(root_);
  const fs::path input = root_ / "files" / "data *.bin";
  WriteFile(input, "plain bytes");
  const fs::path work = root_ / "work";
  fs::create_directories(work);
  const std::string output = (root_ / "out.enc").string();
  const std::string password = "pass-Word-77";

  OpenSource seven(input);
  ASSERT_EQ(RunEncryptionCommand(Preset("7zip", program), password, seven.Get(), output,
                                 work.string() + "/")
                .status,
            0);
  // The 7zip run gets the exact preset arguments with the source's path, and the password plus a
  // line feed on its input.
  EXPECT_EQ(ReadFile(root_ / "report.args"),
            "a\n-y\n-spd\n-p\n--\n" + output + "\n" + input.string() + "\n");
  EXPECT_EQ(ReadFile(root_ / "report.input"), password + "\n");

  OpenSource aes(input);
  std::string digest(4, '\0');
  // With the descriptor moved 4 bytes on, report.input below still holding all 11 bytes is what
  // this checks.
  ASSERT_EQ(read(aes.Get().fd, digest.data(), digest.size()), 4);  // read from the start anyway
  ASSERT_EQ(RunEncryptionCommand(Preset("aescrypt", program), password, aes.Get(), output,
                                 work.string() + "/")
                .status,
            0);
  const std::string args = ReadFile(root_ / "report.args");
  EXPECT_EQ(args.find(password), std::string::npos) << args;
  // "-e\n-k\n" is 6 characters, so the key file's path is the third line.
  const std::string key_file = args.substr(6, args.find('\n', 6) - 6);
  EXPECT_EQ(args, "-e\n-k\n" + key_file + "\n-o\n" + output + "\n-\n");
  // The key file is made in the folder passed as the last argument, with mode 600 and the key
  // bytes, and it is gone after the run.
  EXPECT_EQ(fs::path(key_file).parent_path(), work);
  EXPECT_EQ(ReadFile(root_ / "report.keymode"), "600\n");
  EXPECT_EQ(ReadFile(root_ / "report.key"), AesCryptKeyFileBytes(password));
  EXPECT_EQ(ReadFile(root_ / "report.input"), "plain bytes");
  EXPECT_TRUE(fs::is_empty(work)) << "the key file is left behind";
}

TEST_F(EncryptionRun, FileNamesReachTheProgramAsOneArgumentEach) {
  const fs::path program = StandIn(0);
  // Names with quotes, $(...), backquotes and ";", and a password holding a space and $(id), each
  // arrive as one unchanged argument. "<input>" inside the output name is not expanded.
  const std::string input = (root_ / "files" / "a \"b\" $(touch pwned) `id` ;x").string();
  const std::string output = (root_ / "files" / "out <input>.enc").string();
  EXPECT_EQ(RunEncryptionCommand(Custom(program, "-e -p <password> -o <output> <input>"),
                                 "p w$(id)", {input, -1}, output, "")
                .status,
            0);
  EXPECT_EQ(ReadFile(root_ / "args.txt"), "-e\n-p\np w$(id)\n-o\n" + output + "\n" + input + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(root_ / "files" / "pwned"));
}

TEST_F(EncryptionRun, ExitCodesAndFailuresToStart) {
  // The program's exit code comes back as the status.
  EXPECT_EQ(
      RunEncryptionCommand(Custom(StandIn(7), "<input> <output>"), "", {"i", -1}, "o", "").status,
      7);
  // A program path that does not exist is never started, and ENOENT is reported as the error
  // number.
  const EncryptionOutcome absent = RunEncryptionCommand(
      Custom((root_ / "no-such-program").string(), "<input>"), "", {"i", -1}, "o", "");
  EXPECT_EQ(absent.status, kEncryptionNotStarted);
  EXPECT_EQ(absent.error_number, ENOENT);
  EXPECT_EQ(
      RunEncryptionCommand(Custom("no-such-program-on-path", "<input>"), "", {"i", -1}, "o", "")
          .status,
      kEncryptionNotStarted);
}

TEST_F(EncryptionRun, AbortFlagStopsTheProgram) {
  const fs::path script = root_ / "bin" / "slow";
  WriteFile(script, "#!/bin/sh\nsleep 60\n");
  chmod(script.c_str(), 0700);
  // The flag is set before the run, so the 60-second script is stopped rather than waited for.
  std::atomic<bool> abort{true};
  EXPECT_EQ(RunEncryptionCommand(Custom(script, "<input>"), "", {"i", -1}, "o", "", &abort).status,
            kEncryptionAborted);
}

TEST_F(EncryptionRun, OnlyAnEmptyReservationIsRemovedBeforeTheRun) {
  // The script only records its arguments, so the output file stays as the run left it.
  const EncryptionSettings program = Custom(StandIn(0), "<output>");
  const fs::path kept = root_ / "files" / "kept.enc";
  WriteFile(kept, "data");
  // A file holding data is kept. An empty one, like a reservation, is removed before the run, and
  // the program does not create it again.
  RunEncryptionCommand(program, "", {"i", -1}, kept, "");
  EXPECT_EQ(ReadFile(kept), "data");
  const fs::path reserved = root_ / "files" / "reserved.enc";
  WriteFile(reserved, "");
  RunEncryptionCommand(program, "", {"i", -1}, reserved, "");
  EXPECT_FALSE(fs::exists(reserved));
}

TEST(ChildInput, TextArrivesOnTheProgramsInput) {
  // ChildInput::Text arrives on the child's input; without it the child's read finds no line.
  EXPECT_EQ(platform::RunAndWait("sh", {"-c", "read -r line && [ \"$line\" = 'a secret' ]"},
                                 nullptr, 1000, platform::ChildInput::Text("a secret\n"))
                .status,
            0);
  EXPECT_EQ(platform::RunAndWait("sh", {"-c", "! read -r line"}, nullptr).status, 0);
  // One byte over kMaxChildInputText means nothing is started, and the error number is E2BIG.
  const std::string too_long(platform::kMaxChildInputText + 1, 'x');
  const platform::ChildRun refused =
      platform::RunAndWait("true", {}, nullptr, 1000, platform::ChildInput::Text(too_long));
  EXPECT_EQ(refused.status, platform::kChildNotStarted);
  EXPECT_EQ(refused.error_number, E2BIG);
}

}  // namespace

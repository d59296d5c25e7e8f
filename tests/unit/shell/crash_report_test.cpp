#include "shell/crash_report.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/crash_report_writer.hpp"

namespace {

namespace fs = std::filesystem;

TEST(CrashReport, ReportPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/tools/app.exe", "/opt/tools/app.rpt"},
      {"/usr/bin/corvantis", "/usr/bin/corvantis.rpt"},
      {"/a.b/corvantis", "/a.b/corvantis.rpt"},
      {"/opt/app.rpt", ""},  // never the program itself
      {"", ""},
  };
  for (const auto& [program, report] : cases) {
    EXPECT_EQ(CrashReportPathFor(program), report) << program;
  }
  EXPECT_EQ(CrashReportFallbackPath("/usr/bin/corvantis.rpt", "/home/u/.config/corvantis"),
            "/home/u/.config/corvantis/corvantis.rpt");
  EXPECT_EQ(CrashReportFallbackPath("", "/h"), "/h/corvantis.rpt");
  EXPECT_EQ(CrashReportFallbackPath("/x/a.rpt", ""), "");
}

TEST(CrashReport, SignalsAreNamedAsExceptions) {
  const std::tuple<int, int, uint32_t, std::string> cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0xC0000005, "ACCESS_VIOLATION"},
      {SIGFPE, FPE_INTDIV, 0xC0000094, "INT_DIVIDE_BY_ZERO"},
      {SIGFPE, FPE_FLTOVF, 0xC0000091, "FLT_OVERFLOW"},
      {SIGILL, ILL_ILLOPC, 0xC000001D, "ILLEGAL_INSTRUCTION"},
      {SIGILL, ILL_PRVOPC, 0xC0000096, "PRIV_INSTRUCTION"},
      {SIGBUS, BUS_ADRALN, 0x80000002, "DATATYPE_MISALIGNMENT"},
      {SIGTRAP, TRAP_BRKPT, 0x80000003, "BREAKPOINT"},
      {SIGABRT, SI_USER, SIGABRT, "SIGABRT"},
  };
  for (const auto& [signal_number, code, expected_code, expected_name] : cases) {
    CrashFacts facts;
    DescribeSignal(signal_number, code, &facts);
    EXPECT_EQ(facts.code, expected_code) << signal_number;
    EXPECT_EQ(std::string(facts.name), expected_name) << signal_number;
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The report is UTF-16LE; its text here is ASCII or UTF-8 decoded back.
std::string DecodeUtf16Le(const std::string& bytes) {
  std::wstring wide;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    wide += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  std::string text;
  for (const wchar_t c : wide) text += c < 0x80 ? static_cast<char>(c) : '?';
  return text;
}

TEST(CrashReport, ReportLayout) {
  char path[] = "/tmp/corv-report-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  CrashFacts facts;
  facts.code = 0xC0000005;
  facts.name = "ACCESS_VIOLATION";
  facts.address = 0x1234ABCD5678;
  facts.module_found = true;
  std::strcpy(facts.module, "/usr/lib/caf\xC3\xA9.so");
  facts.section = 2;
  facts.offset = 0x1F0;
  EXPECT_TRUE(WriteCrashReport(fd, facts));
  close(fd);
  const std::string bytes = ReadFile(path);
  unlink(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("/\0", 2));  // no byte-order mark
  EXPECT_EQ(DecodeUtf16Le(bytes),
            "//=====================================================\r\n"
            "Exception report created by Corvantis 1.5.13 64-bit\r\n\r\n"
            "Exception code: C0000005 ACCESS_VIOLATION\r\n"
            "Fault address:  ABCD5678 02:000001F0 /usr/lib/caf?.so\r\n"
            "\r\n");
}

// Starts a copy of the real program at its prompt, sends it the signal and
// returns its wait status and its output.
struct CrashRun {
  int wait_status = 0;
  std::string output;
};

CrashRun CrashProgram(const fs::path& program, const fs::path& home, int signal_number) {
  int out_pipe[2];
  int in_pipe[2];
  EXPECT_EQ(pipe(out_pipe), 0);
  EXPECT_EQ(pipe(in_pipe), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(out_pipe[1], STDERR_FILENO);
    close(in_pipe[1]);
    close(out_pipe[0]);
    setenv("CORVANTIS_HOME", home.c_str(), 1);
    setenv("CORVANTIS_CRASH_WAIT_MS", "0", 1);
    setenv("NO_COLOR", "1", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  CrashRun run;
  char buffer[4096];
  bool signalled = false;
  ssize_t got;
  while ((got = read(out_pipe[0], buffer, sizeof buffer)) > 0) {
    run.output.append(buffer, static_cast<size_t>(got));
    if (!signalled && run.output.find("/>") != std::string::npos) {
      kill(child, signal_number);
      signalled = true;
    }
  }
  close(out_pipe[0]);
  close(in_pipe[1]);
  waitpid(child, &run.wait_status, 0);
  return run;
}

class CrashProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(CORVANTIS_SANITIZE)
    GTEST_SKIP() << "in a sanitizer build the sanitizer owns the fatal signals";
#endif
    char pattern[] = "/tmp/corv-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr) << std::strerror(errno);
    root_ = pattern;
    program_ = root_ / "bin" / "corvantis-under-test";
    fs::create_directories(root_ / "bin");
    fs::copy_file(CORVANTIS_PROGRAM_PATH, program_);
    fs::permissions(program_, fs::perms::owner_all);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  fs::path root_;
  fs::path program_;
};

TEST_F(CrashProgramTest, FatalSignalLeavesAReportBesideTheProgram) {
  for (const int signal_number : {SIGSEGV, SIGFPE}) {
    const CrashRun run = CrashProgram(program_, root_ / "home", signal_number);
    ASSERT_TRUE(WIFSIGNALED(run.wait_status)) << run.output;
    EXPECT_EQ(WTERMSIG(run.wait_status), signal_number);
    const fs::path report = root_ / "bin" / "corvantis-under-test.rpt";
    EXPECT_NE(run.output.find("A crash report has been saved to \"" + report.string() + "\"."),
              std::string::npos)
        << run.output;
    const std::string text = DecodeUtf16Le(ReadFile(report));
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "//=====================================================");
    EXPECT_NE(text.find("Exception report created by Corvantis"), std::string::npos) << text;
    fs::remove(report);
  }
}

TEST_F(CrashProgramTest, ALinkAtTheReportPathIsNotFollowed) {
  const fs::path target = root_ / "precious.txt";
  std::ofstream(target) << "keep me";
  fs::create_symlink(target, root_ / "bin" / "corvantis-under-test.rpt");
  const CrashRun run = CrashProgram(program_, root_ / "home", SIGSEGV);
  ASSERT_TRUE(WIFSIGNALED(run.wait_status)) << run.output;
  EXPECT_EQ(WTERMSIG(run.wait_status), SIGSEGV);
  EXPECT_EQ(ReadFile(target), "keep me");
  const std::string text = DecodeUtf16Le(ReadFile(root_ / "home" / "corvantis-under-test.rpt"));
  EXPECT_EQ(text.rfind("//=====", 0), 0u) << run.output;
}

}  // namespace

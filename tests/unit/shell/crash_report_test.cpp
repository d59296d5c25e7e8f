#include "shell/crash_report.hpp"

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
#include "unit/test_support/child_program.hpp"
#include "unit/test_support/time_factor.hpp"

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

TEST(CrashReport, SignalsAreNamedWithTheirCodes) {
  const std::tuple<int, int, std::string> cases[] = {
      {SIGSEGV, SEGV_MAPERR, "SIGSEGV (signal 11, segmentation fault), code SEGV_MAPERR (1)"},
      {SIGSEGV, SEGV_ACCERR, "SIGSEGV (signal 11, segmentation fault), code SEGV_ACCERR (2)"},
      {SIGBUS, BUS_ADRERR, "SIGBUS (signal 7, bus error), code BUS_ADRERR (2)"},
      {SIGFPE, FPE_INTDIV, "SIGFPE (signal 8, arithmetic fault), code FPE_INTDIV (1)"},
      {SIGILL, ILL_PRVOPC, "SIGILL (signal 4, illegal instruction), code ILL_PRVOPC (5)"},
      {SIGTRAP, TRAP_BRKPT, "SIGTRAP (signal 5, trace or breakpoint trap), code TRAP_BRKPT (1)"},
      // Sent by a process (kill, raise, abort): the sender's code, never a fault's.
      {SIGSEGV, SI_USER, "SIGSEGV (signal 11, segmentation fault), code SI_USER (0)"},
      {SIGABRT, SI_TKILL, "SIGABRT (signal 6, abort), code SI_TKILL (-6)"},
      {SIGSEGV, SI_KERNEL, "SIGSEGV (signal 11, segmentation fault), code SI_KERNEL (128)"},
      {SIGSEGV, 77, "SIGSEGV (signal 11, segmentation fault), code 77"},
      {SIGUSR1, 1, "signal (signal 10), code 1"},
  };
  for (const auto& [signal_number, code, expected] : cases) {
    CrashFacts facts;
    DescribeSignal(signal_number, code, &facts);
    EXPECT_EQ(std::string(facts.cause), expected) << signal_number << " " << code;
  }
}

TEST(CrashReport, UncaughtExceptionsAreNamedWithTypeAndMessage) {
  const std::tuple<const char*, const char*, std::string> cases[] = {
      {"std::runtime_error", "disk gone",
       "uncaught exception (std::terminate): std::runtime_error: disk gone"},
      {"int", "", "uncaught exception (std::terminate): int"},
      {nullptr, nullptr, "uncaught exception (std::terminate)"},
  };
  for (const auto& [type, message, expected] : cases) {
    CrashFacts facts;
    DescribeUncaughtException(type, message, &facts);
    EXPECT_EQ(std::string(facts.cause), expected);
  }
  // A message longer than the field is cut, never written past it.
  CrashFacts facts;
  const std::string long_message(2000, 'x');
  DescribeUncaughtException("E", long_message.c_str(), &facts);
  EXPECT_EQ(facts.cause[sizeof facts.cause - 1], '\0');
  EXPECT_EQ(std::string(facts.cause).rfind("uncaught exception (std::terminate): E: xxx", 0), 0u);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CrashReport, ReportLayout) {
  char path[] = "/tmp/corv-report-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  CrashFacts facts;
  DescribeSignal(SIGSEGV, SEGV_MAPERR, &facts);
  facts.address = 0x1234ABCD5678;
  facts.module_found = true;
  std::strcpy(facts.module, "/usr/lib/caf\xC3\xA9.so");
  facts.section = 2;
  facts.offset = 0x1F0;
  EXPECT_TRUE(WriteCrashReport(fd, facts));
  close(fd);
  const std::string bytes = ReadFile(path);
  unlink(path);
  // UTF-8 as it stands (the module's name keeps its bytes), LF line ends.
  EXPECT_EQ(bytes,
            "//=====================================================\n"
            "Exception report created by Corvantis 1.5.13 64-bit\n\n"
            "Exception code: SIGSEGV (signal 11, segmentation fault), code SEGV_MAPERR (1)\n"
            "Fault address:  ABCD5678 02:000001F0 /usr/lib/caf\xC3\xA9.so\n"
            "\n");
}

// Starts a copy of the real program at its prompt, sends it the signal and
// returns its wait status and its output. A program still running after two
// minutes (times the time factor) is killed and fails the test.
struct CrashRun {
  int wait_status = 0;
  std::string output;
};

CrashRun CrashProgram(const fs::path& program, const fs::path& home, int signal_number) {
  test_support::ChildProgram child(
      program, {program},
      {{"CORVANTIS_HOME", home}, {"CORVANTIS_CRASH_WAIT_MS", "0"}, {"NO_COLOR", "1"}}, true);
  CrashRun run;
  EXPECT_EQ(child.StartError(), 0) << std::strerror(child.StartError());
  bool signalled = false;
  const bool ended =
      child.Finish(run.output, test_support::TimeLimit(120), [&](const std::string& output) {
        if (!signalled && output.find("/>") != std::string::npos) {
          child.Signal(signal_number);
          signalled = true;
        }
      });
  EXPECT_TRUE(ended) << "still running at the time limit: killed\n" << run.output;
  run.wait_status = child.WaitStatus();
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
    const std::string text = ReadFile(report);
    // Plain UTF-8 text with LF line ends that names the signal.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "//=====================================================");
    EXPECT_NE(text.find("Exception report created by Corvantis"), std::string::npos) << text;
    const std::string name = signal_number == SIGSEGV ? "SIGSEGV" : "SIGFPE";
    EXPECT_NE(
        text.find("\nException code: " + name + " (signal " + std::to_string(signal_number) + ", "),
        std::string::npos)
        << text;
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
  const std::string text = ReadFile(root_ / "home" / "corvantis-under-test.rpt");
  EXPECT_EQ(text.rfind("//=====", 0), 0u) << run.output;
}

}  // namespace

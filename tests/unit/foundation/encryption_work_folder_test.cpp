/*
 * Tests the per-process work folders used during encryption, whose names record the owning process
 * as run-<pid>-<start time>. RemoveStaleEncryptionWorkFolders deletes a work folder only when its
 * owner is gone. An owner counts as gone when its pid no longer runs with that start time, as
 * reported by platform::ProcessStartTime, and nobody holds a lock on the folder's .lock file.
 * CEncryptionWorkFolder::Open clears stale folders, then creates this process's own folder with
 * mode 0700, which disappears when the object goes out of scope.
 */
#include "foundation/encryption_work_folder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/process_identity.hpp"

namespace {

namespace fs = std::filesystem;

TEST(EncryptionWorkFolder, NamesTellTheirOwner) {
  // The pid comes first, then the start time, both written in decimal.
  EXPECT_EQ(EncryptionWorkFolderName(4242, 987654), "run-4242-987654");
  const auto owner = ParseEncryptionWorkFolderName("run-4242-987654");
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->pid, 4242);
  EXPECT_EQ(owner->start_time, 987654u);
  // Rejected names: missing or empty parts, a zero or signed pid, an extra part, non-digits, a pid
  // too large for pid_t, an encrypted copy's file name, and the prefix in another letter case.
  for (const char* other : {"run-", "run-12", "run-12-", "run--5", "run-0-5", "run-1-2-3",
                            "run-x-1", "run-99999999999-1", "notes.txt.0A1B2C3D.enc", "Run-1-2"}) {
    EXPECT_FALSE(ParseEncryptionWorkFolderName(other)) << other;
  }
}

// The number of a process that has ended and been waited for.
pid_t EndedProcess() {
  // Reaping the child matters: afterwards the pid names no process (until reused), which is what
  // makes a folder named with it stale.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

class EncryptionWorkFolderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so pattern must be a writable array; the slash is
    // added because folder paths here end in one, as Path() does.
    char pattern[] = "/tmp/corv-work-XXXXXX";
    temp_ = std::string(mkdtemp(pattern)) + "/";
  }
  void TearDown() override { fs::remove_all(temp_); }

  // A folder with a copy in it, as a phase leaves it.
  std::string Leave(const std::string& name) {
    fs::create_directories(temp_ + name);
    std::ofstream(temp_ + name + "/big.bin.0A1B2C3D.enc") << "encrypted";
    // An empty .lock file is left as well; the locked case opens this file to take its flock.
    std::ofstream(temp_ + name + "/.lock");
    return temp_ + name;
  }

  std::string temp_;
};

TEST_F(EncryptionWorkFolderFiles, OnlyFoldersOfEndedPhasesAreRemoved) {
  const pid_t self = getpid();
  // Dereferenced without a check because this process is running, so its start time is expected to
  // exist.
  const uint64_t started = *platform::ProcessStartTime(self);
  const std::string dead = Leave(EncryptionWorkFolderName(EndedProcess(), started));
  // The number came back for a process that started later (this one).
  const std::string reused = Leave(EncryptionWorkFolderName(self, started + 1));
  // Same pid and same start time: the owner is this running test, so the folder must stay.
  const std::string running = Leave(EncryptionWorkFolderName(self, started));
  // A name that does not parse as a work folder is never removed.
  const std::string unrelated = Leave("private-store");
  // Held by a process this one cannot see (another PID namespace).
  const std::string locked = Leave(EncryptionWorkFolderName(EndedProcess(), started));
  const int lock = open((locked + "/.lock").c_str(), O_RDWR | O_CLOEXEC);
  // The exclusive flock stands for a live owner whose pid looks ended here; the held lock alone
  // must keep the folder.
  ASSERT_EQ(flock(lock, LOCK_EX), 0);

  RemoveStaleEncryptionWorkFolders(temp_);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(reused));
  // Checking the copy inside, not just the folder, shows that kept folders were not emptied
  // either.
  EXPECT_TRUE(fs::exists(running + "/big.bin.0A1B2C3D.enc"));
  EXPECT_TRUE(fs::exists(unrelated));
  EXPECT_TRUE(fs::exists(locked + "/big.bin.0A1B2C3D.enc"));
  close(lock);
}

TEST_F(EncryptionWorkFolderFiles, APhaseFolderIsPrivateAndGoesWithItsPhase) {
  // Any start time will do: the pid has ended, so Open is expected to clear this folder.
  const std::string dead = Leave(EncryptionWorkFolderName(EndedProcess(), 1));
  std::string path;
  {
    CEncryptionWorkFolder folder;
    ASSERT_TRUE(folder.Open(temp_));
    path = folder.Path();
    EXPECT_EQ(
        path,
        temp_ + EncryptionWorkFolderName(getpid(), *platform::ProcessStartTime(getpid())) + "/");
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    // Only permission bits are compared: owner read, write and search, nothing for group or
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(dead));
    // The file left inside checks that the folder goes with its contents when folder leaves scope.
    std::ofstream(path + "copy.enc") << "x";
  }
  EXPECT_FALSE(fs::exists(path));
  CEncryptionWorkFolder missing;
  // Open fails when the parent folder does not exist, and Path then stays empty.
  EXPECT_FALSE(missing.Open(temp_ + "no-such-folder/"));
  EXPECT_EQ(missing.Path(), "");
}

TEST(ProcessIdentity, StartTimesOfRunningAndEndedProcesses) {
  EXPECT_TRUE(platform::ProcessStartTime(getpid()));
  // Pid 1 is always running, so it must have a start time.
  EXPECT_TRUE(platform::ProcessStartTime(1));
  EXPECT_FALSE(platform::ProcessStartTime(EndedProcess()));
  EXPECT_FALSE(platform::ProcessStartTime(0));
  // Ended but not yet waited for.
  const pid_t zombie = fork();
  if (zombie == 0) _exit(0);
  siginfo_t info{};
  // WNOWAIT waits for the exit but leaves the child unreaped, so it is still a zombie when
  // ProcessStartTime is asked; the later waitpid reaps it.
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(platform::ProcessStartTime(zombie));
  waitpid(zombie, nullptr, 0);
}

}  // namespace

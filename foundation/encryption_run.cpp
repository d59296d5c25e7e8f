/*
 * Runs the chosen encryption program over one source file and turns its result into an
 * EncryptionOutcome. RunEncryptionCommand first clears the empty reservation at the output path,
 * then picks the path by how the password is passed. Stdin goes to RunSevenZip, a key file to
 * RunAesCrypt, and anything else to the filled template. Every path ends in Run, which maps the
 * platform's child statuses to the encryption ones. Passwords and key bytes are held in SecretText
 * so their copies are zeroed when they go out of scope.
 */
#include "foundation/encryption_run.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "foundation/encryption_temp_files.hpp"
#include "platform/child_process.hpp"
#include "platform/open_file_path.hpp"

namespace {

// Passed to RunAndWait as the wait step between looks at the abort flag.
constexpr int kWaitStepMilliseconds = 1000;
// Random key file names tried before giving up; after ten collisions errno is left at EEXIST from
// the last open.
constexpr int kKeyFileNameTries = 10;

// Only an empty regular file is removed, so a link or a file with content at the output path is
// left alone.
void RemoveEmptyReservation(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) {
    unlink(path.c_str());
  }
}

// A run that did not start, for the reason given.
EncryptionOutcome NotStarted(int error_number) {
  // No found file is named, since the failure came before any program lookup.
  return {kEncryptionNotStarted, error_number, {}};
}

// Maps the platform's not-started and aborted codes onto kEncryptionNotStarted and
// kEncryptionAborted; any other status, the exit code, passes through unchanged.
EncryptionOutcome Run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::atomic<bool>* abort, const platform::ChildInput& input = {}) {
  platform::ChildRun run =
      platform::RunAndWait(program, arguments, abort, kWaitStepMilliseconds, input);
  int status = run.status;
  if (status == platform::kChildNotStarted) status = kEncryptionNotStarted;
  if (status == platform::kChildAborted) status = kEncryptionAborted;
  return {status, run.error_number, std::move(run.found_not_started)};
}

// "/a/b/c.txt" gives "c.txt"; a path with no slash is returned whole.
std::string LastName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A text that is wiped when it goes.
struct SecretText {
  std::string text;
  // Zeroes the characters before the string frees its buffer.
  ~SecretText() { std::fill(text.begin(), text.end(), '\0'); }
};

EncryptionOutcome RunSevenZip(const std::string& program, const std::string& password,
                              const EncryptionSource& source, const std::string& output_path,
                              const std::atomic<bool>* abort) {
  // 7-Zip stores a link as a link: it is given the file the link leads to.
  const std::string file_path = platform::OpenFilePath(source.fd);
  // ENOENT is reported when no path can be had for the descriptor, for example when the file was
  // removed after opening.
  if (file_path.empty()) return NotStarted(ENOENT);
  // The password is one line of 7-Zip's input: a line end in it would cut it.
  if (password.find_first_of("\r\n") != std::string::npos) return NotStarted(EINVAL);
  // Holds the password with its line end so the one copy sent to the child is wiped on return.
  const SecretText line{password + "\n"};
  EncryptionOutcome added = Run(program, SevenZipAddArguments(output_path, file_path), abort,
                                platform::ChildInput::Text(line.text));
  const std::string stored = LastName(file_path);
  const std::string wanted = LastName(source.path);
  // When the add failed, or the entry already has the user's name, no rename run is needed; for
  // "/data/real.bin" reached through "link.bin" the entry real.bin is renamed to link.bin.
  if (added.status != 0 || stored == wanted) return added;
  return Run(program, SevenZipRenameArguments(output_path, stored, wanted), abort);
}

// Creates the key file (0600, a new name) in the folder; empty on failure.
std::string WriteKeyFile(const std::string& folder, const std::string& bytes) {
  if (folder.empty()) {
    errno = ENOENT;
    return {};
  }
  // O_EXCL makes each try either create a new file or fail with EEXIST, which only moves on to the
  // next random name.
  for (int attempt = 0; attempt < kKeyFileNameTries; ++attempt) {
    const std::string path = folder + "key." + GetRandomHex8() + ".tmp";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {};
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // A short write may leave errno unset, so EIO stands in to keep a non-zero error.
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return path;
    // A partly written key file is removed, and errno is set again afterwards so the caller
    // reports the write or close error, not the unlink's.
    unlink(path.c_str());
    errno = error;
    return {};
  }
  return {};
}

EncryptionOutcome RunAesCrypt(const std::string& program, const std::string& password,
                              const EncryptionSource& source, const std::string& output_path,
                              const std::string& work_folder, const std::atomic<bool>* abort) {
  // The key bytes stay in SecretText so they are wiped once the key file is written and the run is
  // over.
  const SecretText bytes{AesCryptKeyFileBytes(password)};
  const std::string key_file = WriteKeyFile(work_folder, bytes.text);
  if (key_file.empty()) return NotStarted(errno);
  // The source descriptor may have been read before, so it is rewound to offset 0; a failed seek
  // reports its errno as not started.
  EncryptionOutcome outcome = lseek(source.fd, 0, SEEK_SET) == 0
                                  ? Run(program, AesCryptArguments(key_file, output_path), abort,
                                        platform::ChildInput::File(source.fd))
                                  : NotStarted(errno);
  // The key file is removed whatever the outcome, so the password does not outlive the run on
  // disk.
  unlink(key_file.c_str());
  return outcome;
}

}  // namespace

EncryptionOutcome RunEncryptionCommand(const EncryptionSettings& settings,
                                       const std::string& password, const EncryptionSource& source,
                                       const std::string& output_path,
                                       const std::string& work_folder,
                                       const std::atomic<bool>* abort) {
  // Runs before any branch, so each of the three program kinds starts with no reservation file at
  // the output path.
  RemoveEmptyReservation(output_path);
  switch (PasswordPassingOf(settings)) {
    case PasswordPassing::kStandardInput:
      return RunSevenZip(settings.program, password, source, output_path, abort);
    case PasswordPassing::kKeyFile:
      return RunAesCrypt(settings.program, password, source, output_path, work_folder, abort);
    case PasswordPassing::kCommandLine:
      break;
  }
  // Only this branch puts the password into the arguments themselves.
  const std::vector<std::string> arguments =
      FillEncryptionTemplate(settings.parameters, password, source.path, output_path);
  return Run(settings.program, arguments, abort);
}

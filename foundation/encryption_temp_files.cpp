/*
 * Chooses the private temporary folder and free names in it for encrypted copies. GetTempFolder
 * builds $TMPDIR/corvantis-UID, makes it or checks an existing one, and forces mode 0700.
 * GetEncryptionTempFileName asks EncryptionTempFileCandidate for a name per try, with a fresh
 * GetRandomHex8 suffix each time. It creates the file with O_EXCL so the name is reserved before
 * it is returned.
 */
#include "foundation/encryption_temp_files.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Tries 0 to 99 build on the file's own name; tries 100 to 109 use the ten "~s3tmp" fallbacks.
constexpr int kNameTries = 110;
constexpr int kFirstFallbackTry = 100;

std::string BaseFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string base = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

bool IsPrivateFolderOfUser(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

}  // namespace

std::string GetTempFolder() {
  const std::string folder = BaseFolder() + "/corvantis-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // An existing entry must be our own folder, not a link or someone else's.
  if (!IsPrivateFolderOfUser(folder)) return {};
  // An existing folder of the user with a wider mode is narrowed here to 0700.
  if (chmod(folder.c_str(), 0700) != 0) return {};
  return folder + "/";
}

std::string GetRandomHex8() {
  uint32_t number = 0;
  if (getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number)) number = 1;
  char text[9];
  std::snprintf(text, sizeof text, "%08X", number);
  return text;
}

std::string EncryptionTempFileCandidate(const std::string& folder, const std::string& file_path,
                                        int attempt, const std::string& random_hex) {
  std::string name = folder;
  if (attempt < kFirstFallbackTry) {
    const size_t slash = file_path.find_last_of('/');
    // With folder "/tmp/corvantis-1000/", "/home/u/a.txt", attempt 3 and hex "0A1B2C3D", this
    // gives "/tmp/corvantis-1000/a.txt.3.0A1B2C3D.enc".
    name += (slash == std::string::npos) ? file_path : file_path.substr(slash + 1);
    if (attempt > 0) name += "." + std::to_string(attempt);
  } else {
    // Attempt 104 gives "~s3tmp5" before the hex and ".enc".
    name += "~s3tmp" + std::to_string(attempt - kFirstFallbackTry + 1);
  }
  return name + "." + random_hex + ".enc";
}

std::string GetEncryptionTempFileName(const std::string& folder, const std::string& file_path) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string candidate =
        EncryptionTempFileCandidate(folder, file_path, attempt, GetRandomHex8());
    // Creating the name reserves it: two uploads can never pick the same one.
    const int fd =
        open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return candidate;
    }
    // Only a taken name leads to another try; any other open failure ends the search with errno
    // kept for the caller.
    if (errno != EEXIST) return {};
  }
  return {};
}

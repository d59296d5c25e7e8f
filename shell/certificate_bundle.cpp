#include "shell/certificate_bundle.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <vector>

#include "foundation/hashes.hpp"
#include "platform/program_path.hpp"
#include "s3client/aws_client.hpp"

#ifndef CORVANTIS_CA_BUNDLE_MD5
#define CORVANTIS_CA_BUNDLE_MD5 ""
#endif
const char* const kCertificateBundleMD5 = CORVANTIS_CA_BUNDLE_MD5;

namespace {

bool IsFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos) ? std::string(".") : path.substr(0, slash);
}

std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  const std::string program = platform::ExecutablePath();
  if (!program.empty()) folders.push_back(FolderOf(program));
  folders.push_back(".");
  const char* path = std::getenv("PATH");
  std::string list = (path != nullptr) ? path : "";
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

}  // namespace

std::string FindCertificateBundle() {
  for (const std::string& folder : SearchFolders()) {
    const std::string candidate = folder + "/" + kCertificateBundleName;
    if (IsFile(candidate)) return candidate;
  }
  return {};
}

void SetUpCertificateBundle(AWS& aws) {
  const std::string path = FindCertificateBundle();
  if (path.empty()) {
    // No bundle is shipped on this platform: the system's CA store is the
    // normal case, worth a note only to a user who asked for details.
    if (aws.GetVerbosity() >= 2) {
      std::cout << "WARNING: Certificate file " << kCertificateBundleName << " not found.\n";
    }
    return;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::cout << "WARNING: Unable to open " << path << "\n";
    return;
  }
  unsigned char digest[kMaxDigestLength];
  const size_t length = CalculateHash(digest, nullptr, 0, fd, false);
  close(fd);
  if (length == kMD5Length && Hash2String(digest, length) == kCertificateBundleMD5) {
    aws.SetCertificateFile(path);
  } else {
    std::cout << path << " : MD5 mismatch. Please reinstall Corvantis.\n";
  }
}

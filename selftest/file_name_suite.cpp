#include "selftest/file_name_suite.hpp"

#include <stdlib.h>

#include <boost/filesystem/operations.hpp>
#include <string>

#include "foundation/encryption_temp_files.hpp"
#include "platform/console_print.hpp"

namespace {

struct FileNameCall {
  const char* folder;
  const char* file_path;
};

// Folders are taken inside the scratch folder: "c:\temp\" and "folder" are
// plain names there.
const FileNameCall kCalls[] = {
    {"c:\\temp\\", "orig_name"}, {"", ""}, {"", ".123"}, {"", "123"}, {"folder", "123"},
};

// A fresh folder for the calls, or an empty text when none can be made.
std::string MakeScratchFolder() {
  const std::string temp = GetTempFolder();
  if (temp.empty()) return {};
  std::string pattern = temp + "names-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern + "/";
}

}  // namespace

void TestFileNameHelpers() {
  const std::string scratch = MakeScratchFolder();
  if (scratch.empty()) {
    platform::ConsolePrintf(
        "No private temporary folder (see TMPDIR): temporary file names not tried.\n");
    return;
  }
  for (const FileNameCall& call : kCalls) {
    GetEncryptionTempFileName(scratch + call.folder, call.file_path);
  }
  boost::system::error_code ignored;
  boost::filesystem::remove_all(scratch, ignored);
}

/*
 * Implements the condition functions that query the file system, the process list, the environment
 * and the host's addresses. Each one is a described engine function of one text argument that
 * stores a boolean, a text or an integer as its result. Clone copies the function for each use in
 * an expression.
 */
#include "conditions/system_functions.hpp"

#include <muparserx/mpValue.h>
#include <sys/stat.h>

#include <vector>

#include "conditions/system_lists.hpp"
#include "foundation/text_helpers.hpp"
#include "platform/environment.hpp"
#include "platform/system_names.hpp"

MUP_NAMESPACE_START

namespace {

// Calls stat once: exists tells whether stat succeeded, and the return value whether the path is a
// directory. An empty path counts as missing without a system call.
bool PathIsFolder(const std::string& path, bool& exists) {
  struct stat attributes {};
  exists = !path.empty() && ::stat(path.c_str(), &attributes) == 0;
  return exists && S_ISDIR(attributes.st_mode);
}

}  // namespace

FileExists::FileExists()
    : FunDescribed("file_exists", 1, "file_exists(s) - Returns true if file 's' exists.") {}

void FileExists::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  bool exists = false;
  // Any existing path that is not a directory counts as a file. Since stat follows symbolic links,
  // a link to a folder counts as a folder.
  const bool folder = PathIsFolder(args[0]->GetString(), exists);
  *result = exists && !folder;
}

IToken* FileExists::Clone() const {
  return new FileExists(*this);
}

FolderExists::FolderExists()
    : FunDescribed("folder_exists", 1, "folder_exists(s) - Returns true if folder 's' exists.") {}

void FolderExists::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  bool exists = false;
  *result = PathIsFolder(args[0]->GetString(), exists);
}

IToken* FolderExists::Clone() const {
  return new FolderExists(*this);
}

ProcessExists::ProcessExists()
    : FunDescribed(
          "running_process_exists", 1,
          "running_process_exists(s) - Returns true if a running process matching s exists.") {}

void ProcessExists::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const string_type pattern = args[0]->GetString();
  std::vector<std::string> names;
  // The success flag is not checked, so the match runs over whatever names were appended.
  GetRunningProcessNames(names);
  *result = ListMatchesPattern(pattern, names);
}

IToken* ProcessExists::Clone() const {
  return new ProcessExists(*this);
}

FunGetEnv::FunGetEnv()
    : FunDescribed("get_env", 1, "get_env(s) - Returns environment variable s") {}

void FunGetEnv::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const std::optional<std::string> value =
      platform::GetEnvironmentIgnoringCase(args[0]->GetString());
  // A found value is lowered, so tests compare it against lower-case text. A missing variable
  // gives the integer 0, not an empty text.
  if (value) {
    *result = LowerAscii(*value);
  } else {
    *result = int_type{0};
  }
}

IToken* FunGetEnv::Clone() const {
  return new FunGetEnv(*this);
}

FunStrToLowerAscii::FunStrToLowerAscii()
    : FunDescribed("to_lower", 1, "tolower(s) - Converts the string s to lower case characters.") {}

void FunStrToLowerAscii::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  *result = LowerAscii(args[0]->GetString());
}

IToken* FunStrToLowerAscii::Clone() const {
  return new FunStrToLowerAscii(*this);
}

FunIPAddressMatch::FunIPAddressMatch()
    : FunDescribed(
          "ip_address_matches", 1,
          "ip_address_matches(s) - Returns true if computer has an IP address matching s") {}

void FunIPAddressMatch::Eval(ptr_val_type& result, const ptr_val_type* args, int) {
  const string_type pattern = args[0]->GetString();
  std::vector<std::string> addresses;
  // Without a computer name, neither the name lookup nor the interface list is consulted, so the
  // result is false.
  if (const std::optional<std::string> host = platform::ComputerName()) {
    GetHostIPAddresses(addresses, *host);
  }
  *result = ListMatchesPattern(pattern, addresses);
}

IToken* FunIPAddressMatch::Clone() const {
  return new FunIPAddressMatch(*this);
}

MUP_NAMESPACE_END

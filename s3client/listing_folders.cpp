#include "foundation/s3_paths.hpp"
#include "s3client/aws_client.hpp"

uint64_t AWS::AddFolderEntriesFromKeys(const std::list<AWS_S3_Object>& entries,
                                       std::list<AWS_S3_Object>::const_iterator start,
                                       std::list<AWS_S3_Object>& folders) {
  std::string last = folders.empty() ? std::string() : folders.back().Key;
  uint64_t added = 0;
  for (auto entry = start; entry != entries.end(); ++entry) {
    std::string folder = S3FolderOfKey(entry->Key);
    if (folder.empty()) continue;
    // Only consecutive repeats are left out: keys come in byte order, so a
    // folder repeats only when a subfolder's keys lie between its own.
    if (folder == last) continue;
    last = folder;
    AWS_S3_Object& added_folder = folders.emplace_back();
    added_folder.Key = std::move(folder);
    added_folder.folder = true;
    ++added;
  }
  return added;
}

/*
 * Cuts S3 paths into bucket, folder and name, and joins them back as display text, using only
 * string operations and no state. SplitS3Path and S3FolderOfKey cut at the last '/', so a folder
 * always keeps its closing slash. MergeS3Components trims at most one slash from each end of each
 * part, while S3PathText and S3KeyText keep every slash of folder and key.
 */
#include "foundation/s3_paths.hpp"

void SplitS3Path(const std::string& path, std::string& bucket, std::string& folder,
                 std::string& name) {
  // All leading slashes are skipped, so "//b/x" gives bucket "b"; an empty or all-slash path gives
  // an empty bucket.
  const std::size_t start = path.find_first_not_of('/');
  const std::string text = start == std::string::npos ? std::string() : path.substr(start);
  const std::size_t bucket_end = text.find('/');
  folder.clear();
  name.clear();
  if (bucket_end == std::string::npos) {
    bucket = text;
    return;
  }
  bucket = text.substr(0, bucket_end);
  const std::string rest = text.substr(bucket_end + 1);
  // The cut is at the last '/': "b/a//c.txt" gives folder "a//" and name "c.txt".
  const std::size_t last = rest.rfind('/');
  if (last == std::string::npos) {
    name = rest;
    return;
  }
  folder = rest.substr(0, last + 1);
  name = rest.substr(last + 1);
}

std::string TrimOneSlash(const std::string& text) {
  std::string out = text;
  if (!out.empty() && out.front() == '/') out.erase(0, 1);
  if (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

std::string MergeS3Components(const std::string& first, const std::string& second,
                              const std::string& third) {
  std::string out;
  for (const std::string* part : {&first, &second, &third}) {
    const std::string trimmed = TrimOneSlash(*part);
    // A part that is empty after trimming, such as "/" or "", adds no separator.
    if (trimmed.empty()) continue;
    if (!out.empty()) out += '/';
    out += trimmed;
  }
  return out;
}

std::string S3PathText(const std::string& bucket, const std::string& folder) {
  if (folder.empty()) return bucket;
  std::string text = bucket + "/" + folder;
  // Without the '/' that closes an empty name ("u//", "/") the text would
  // name another folder ("u/", the bucket's top).
  if (text.back() == '/' && text[text.size() - 2] != '/') text.pop_back();
  return text;
}

std::string S3FolderOfKey(const std::string& key) {
  const size_t last = key.rfind('/');
  return last == std::string::npos ? std::string() : key.substr(0, last + 1);
}

std::string S3KeyText(const std::string& bucket, const std::string& key) {
  return key.empty() ? bucket : bucket + "/" + key;
}

#pragma once
#include <string>

// S3 paths have the form /bucket/folder/sub/name; a trailing '/' marks a
// folder. These helpers cut and join them as plain text.

// Cuts an S3 path into bucket, folder (ending with '/', or empty) and name.
void SplitS3Path(const std::string& path, std::string& bucket, std::string& folder,
                 std::string& name);

// Removes one leading '/' and then one trailing '/', where present.
std::string TrimOneSlash(const std::string& text);

// Joins the parts that are not empty after TrimOneSlash with single '/'.
std::string MergeS3Components(const std::string& first, const std::string& second,
                              const std::string& third);

// A key (or folder) of a bucket as the user reads it: "bucket/key" without
// one trailing '/', the bucket alone for an empty key. Unlike
// MergeS3Components it keeps the key's own slashes: the key "/x" shows as
// "bucket//x", never as the other key "x".
std::string S3PathText(const std::string& bucket, const std::string& key);

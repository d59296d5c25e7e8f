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

// A folder of a bucket as the user reads it (or the key of a file, which
// ends in no '/'): "bucket/folder" without its closing '/', unless that '/'
// closes an empty name ("bucket/u//" for "u//", "bucket//" for "/"); the
// bucket alone for an empty folder. Unlike MergeS3Components it keeps the
// folder's own slashes: "/x/" shows as "bucket//x", never as the other
// folder "x/", nor "u//" as "u/".
std::string S3PathText(const std::string& bucket, const std::string& folder);

// The folder of a key: the key up to and with its last '/' ("a//" for
// "a//x"), "" for a key at the bucket's top.
std::string S3FolderOfKey(const std::string& key);

// An object of a bucket as the user reads it: "bucket/key" with every byte
// of the key, trailing slashes too, so that it names the key acted on and no
// other ("a//" is not "a/", "d/" is not "d"); the bucket alone for an empty
// key.
std::string S3KeyText(const std::string& bucket, const std::string& key);

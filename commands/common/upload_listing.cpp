/*
 * Resolves the folder that lsupl and rmupl act on, lists its in-progress multipart uploads and
 * prints them. Both resolvers add a trailing slash first, so a typed target is always read as a
 * folder; ResolveUploadFolderFromTop resolves it from "/" instead of the current location.
 */
#include "commands/common/upload_listing.hpp"

#include "foundation/display_text.hpp"
#include "foundation/path_resolution.hpp"
#include "foundation/s3_paths.hpp"
#include "foundation/time_texts.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/uploads_not_listed.hpp"

S3Target ResolveUploadFolder(std::string typed) {
  // "B/F" becomes "B/F/", so the last piece is read as a folder and never as an object name.
  if (typed.empty() || typed.back() != '/') typed += "/";
  return ResolveS3Target(typed);
}

S3Target ResolveUploadFolderFromTop(std::string typed) {
  if (typed.empty() || typed.back() != '/') typed += "/";
  S3Target target;
  // Resolving from "/" makes the first typed piece the bucket, wherever the prompt stands.
  target.path = ResolveS3Path("/", typed, false);
  SplitS3Path(target.path, target.bucket, target.folder, target.name);
  return target;
}

void PrintMultipartUpload(const AWS_S3_Upload& upload) {
  platform::ConsolePrintf("%S", DisplayText(upload.UploadId).c_str());
  platform::ConsolePrintf(" :: %S", DisplayText(upload.Key).c_str());
  platform::ConsolePrintf(" :: %S", PTimeUTC_2_LocalString(upload.Initiated).c_str());
  platform::ConsolePrintf("\n");
}

void ListFolderUploads(AWS& aws, const std::string& bucket, const std::string& folder,
                       bool recursive, AWS_S3_Uploads& uploads, AWS_RESULT_DATA& result) {
  // Without recursive, a delimiter of "/" (URL-encoded as "%2F") limits the listing to this
  // folder's level; an empty delimiter returns every key under the prefix.
  aws.ListMultipartUploads(bucket, folder, recursive ? "" : "%2F", 0, "", uploads, result);
  // The result's extra information is replaced, not extended, by the fixed explanation.
  if (SaysUploadsNotListed(result)) result.extra_info = std::string(kUploadsNotListedText) + ".";
}

void PrintUploadCount(size_t count, const std::string& where) {
  platform::ConsolePrintf("Found %zu in-progress multipart upload(s) in %S\n", count,
                          DisplayText(where).c_str());
}

void PrintSpecifyBucket() {
  platform::ConsolePrintf("Specify bucket name.\n");
}

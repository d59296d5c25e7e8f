/*
 * Runs lsupl. It resolves the joined tokens to a bucket and a folder and collects the in-progress
 * multipart uploads under them through ListFolderUploads, recursively with -s. It prints each
 * upload, then the count with the bucket/folder path. Without a bucket it asks for one and shows
 * the help.
 */
#include "commands/lsupl.hpp"

#include "commands/common/command_target.hpp"
#include "commands/common/upload_listing.hpp"
#include "foundation/s3_paths.hpp"
#include "s3client/aws_client.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"

void Help_lsupl() {
  PrintCommandHelp("lsupl", "  (list in-progress multipart uploads in a bucket/folder)",
                   {"::         lsupl [BUCKET_NAME]/[FOLDER]/ [-s]"});
}

int Command_lsupl(CommandArgs args, AWS& aws, int*) {
  args.erase(args.begin());
  const bool recursive = HasOption(args, "s");
  const S3Target target = ResolveUploadFolder(JoinTokens(args));
  if (target.bucket.empty()) {
    PrintSpecifyBucket();
    Help_lsupl();
    return kStatusFailure;
  }
  AWS_S3_Uploads uploads;
  AWS_RESULT_DATA result;
  // A failed listing is reported against the bucket alone, not the folder.
  ListFolderUploads(aws, target.bucket, target.folder, recursive, uploads, result);
  if (result.RequestFailure()) {
    PrintS3Error(result, target.bucket, true);
    return kStatusFailure;
  }
  for (const AWS_S3_Upload& upload : uploads) PrintMultipartUpload(upload);
  // The count line is printed even when no uploads were found.
  PrintUploadCount(uploads.size(), S3PathText(target.bucket, target.folder));
  return kStatusSuccess;
}

#include "commands/rmupl.hpp"

#include "commands/common/command_target.hpp"
#include "commands/common/multi_object_status.hpp"
#include "commands/common/upload_listing.hpp"
#include "foundation/display_text.hpp"
#include "foundation/s3_paths.hpp"
#include "platform/console_color.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "shell/console_colors.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"

namespace {

struct UploadSelection {
  bool id_given = false;
  std::string id;
  bool file_given = false;
  std::string file;

  bool Matches(const AWS_S3_Upload& upload) const {
    return (id.empty() || upload.UploadId == id) && (file.empty() || upload.Key == file);
  }
};

// Aborts every selected upload; false when an abort failed. One found gone
// was removed: the retry of an abort whose reply was lost finds just that.
bool AbortSelected(AWS& aws, const std::string& bucket, const AWS_S3_Uploads& uploads,
                   const UploadSelection& selection, size_t& matched) {
  bool all_done = true;
  for (const AWS_S3_Upload& upload : uploads) {
    if (!selection.Matches(upload)) continue;
    ++matched;
    platform::ConsolePrintf("Removing and aborting in-progress multipart upload %zu of %zu ... ",
                            matched, uploads.size());
    AWS_RESULT_DATA result;
    if (!aws.AbortMultipartUpload(bucket, upload, result)) {
      platform::ConsolePrintf("Error.\n");
      PrintS3Error(result, upload.UploadId, true);
      all_done = false;
    } else {
      platform::ConsolePrintf("Done.\n");
    }
  }
  return all_done;
}

void PrintNothingRemoved(const UploadSelection& selection) {
  ConsoleColorGuard red(platform::kColorBrightRed);
  std::string line = "No upload removed. ";
  // Shown as a listing shows keys: a control character typed in the name
  // stays visible, and the line names no other key.
  if (!selection.id.empty()) {
    line += "Upload ID not found: " + DisplayText(selection.id);
  } else if (!selection.file.empty()) {
    line += "File not found: " + DisplayText(selection.file);
  }
  PrintText(line + "\n");
}

}  // namespace

void Help_rmupl() {
  PrintCommandHelp("rmupl", "  (remove/abort in-progress multipart uploads from a bucket)",
                   {"::         rmupl [BUCKET_NAME]/[FOLDER]/ [-id:UPLOADID] [-file:FILE] [-s]"});
}

int Command_rmupl(CommandArgs args, AWS& aws, int*) {
  UploadSelection selection;
  selection.id_given = HasOption(args, "id", &selection.id);
  selection.file_given = HasOption(args, "file", &selection.file);
  bool recursive = HasOption(args, "s");
  // The one asked for is looked for in every sub-folder.
  if (!selection.id.empty() || !selection.file.empty()) recursive = true;
  if (CheckInvalidOptions(args, 2)) {
    Help_rmupl();
    return kStatusFailure;
  }
  // An empty value (an unset variable, say) would select every upload.
  if (selection.id_given && selection.id.empty()) {
    PrintEmptyValueRefusal("id", "no upload aborted");
    return kStatusFailure;
  }
  if (selection.file_given && selection.file.empty()) {
    PrintEmptyValueRefusal("file", "no upload aborted");
    return kStatusFailure;
  }
  // "B", "B/" and "B/F/" name a folder of bucket B wherever the prompt
  // stands; none is the current location.
  const S3Target target =
      args.size() < 2 ? ResolveUploadFolder(std::string()) : ResolveUploadFolderFromTop(args[1]);
  const std::string& bucket = target.bucket;
  const std::string& folder = target.folder;
  const std::string where = S3PathText(bucket, folder);
  if (bucket.empty()) {
    PrintSpecifyBucket();
    Help_rmupl();
    return kStatusFailure;
  }
  AWS_S3_Uploads uploads;
  AWS_RESULT_DATA result;
  ListFolderUploads(aws, bucket, folder, recursive, uploads, result);
  if (result.RequestFailure()) {
    PrintS3Error(result, bucket, true);
    return kStatusFailure;
  }
  PrintUploadCount(uploads.size(), where);
  if (uploads.empty()) return kStatusSuccess;
  size_t matched = 0;
  int status =
      AbortSelected(aws, bucket, uploads, selection, matched) ? kStatusSuccess : kStatusFailure;
  if (matched == 0) PrintNothingRemoved(selection);
  uploads.clear();
  ListFolderUploads(aws, bucket, folder, recursive, uploads, result);
  if (result.RequestFailure()) {
    PrintS3Error(result, bucket, true);
    return kStatusFailure;
  }
  PrintUploadCount(uploads.size(), where);
  return status;
}

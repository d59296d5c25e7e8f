/*
 * Runs getmeta. It reads -showmeta and -version, joins the remaining tokens into a path and
 * requires both a bucket and a key. It sends a HEAD request for that object, narrowed to the
 * listed headers when -showmeta has a list. It then prints the basic fields, the owner and the
 * metadata.
 */
#include "commands/getmeta.hpp"

#include "commands/common/command_target.hpp"
#include "commands/common/flag_lists.hpp"
#include "commands/common/object_info.hpp"
#include "s3client/aws_client.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/key_watcher.hpp"

void Help_getmeta() {
  PrintCommandHelp("getmeta", "  (show metadata associated with an object)",
                   {"::    getmeta BUCKET_NAME/[FOLDER]/OBJECT [-showmeta:META] [-version:ID]"});
}

int Command_getmeta(CommandArgs args, AWS& aws, int*) {
  args.erase(args.begin());
  std::string value;
  HasOption(args, "showmeta", &value);
  const WildcardList header_filter = SplitFlagList(value);
  std::string version_id;
  HasOption(args, "version", &version_id);
  const S3Target target = ResolveS3Target(JoinTokens(args));
  const std::string key = target.Key();
  // Unlike getacl, a bucket alone is not accepted; without a key the help is shown.
  if (target.bucket.empty() || key.empty()) {
    Help_getmeta();
    return kStatusFailure;
  }
  CKeyWatcher watcher(aws.GetAbortFlag());
  AWS_RESULT_DATA result;
  const AWS_S3_Object object = aws.HeadObject(
      target.bucket, key, version_id, header_filter.empty() ? nullptr : &header_filter, result);
  if (result.RequestFailure()) {
    PrintS3Error(result, target.bucket + "/" + key, true);
    return kStatusFailure;
  }
  PrintText("\n");
  PrintObjectInfo(object, kInfoBasic | kInfoOwner | kInfoMetadata);
  return kStatusSuccess;
}

/*
 * Runs getacl. It reads the -xml, -showacl and -version options, then joins the remaining tokens
 * into a path. It asks the client for the access list of the bucket or of the object, narrowed to
 * the listed grantees when a list was given. On success it prints the name, the owner and the
 * list. A failed request prints the S3 error and returns failure.
 */
#include "commands/getacl.hpp"

#include "commands/common/command_target.hpp"
#include "commands/common/flag_lists.hpp"
#include "commands/common/object_info.hpp"
#include "s3client/aws_client.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/key_watcher.hpp"

void Help_getacl() {
  PrintCommandHelp(
      "getacl", "  (show object's ACL)",
      {"::     getacl [BUCKET_NAME]/[FOLDER]/OBJECT [-showacl:ACL] [-xml] [-version:ID]"});
}

int Command_getacl(CommandArgs args, AWS& aws, int*) {
  // The first token is the command word, so it is dropped before the options are read.
  args.erase(args.begin());
  const bool xml = HasOption(args, "xml");
  std::string value;
  HasOption(args, "showacl", &value);
  const WildcardList grantee_filter = SplitFlagList(value);
  std::string version_id;
  HasOption(args, "version", &version_id);
  // The options are read before the remaining tokens are joined into the path that names the
  // bucket and the key.
  const S3Target target = ResolveS3Target(JoinTokens(args));
  if (target.bucket.empty()) {
    Help_getacl();
    return kStatusFailure;
  }
  const std::string key = target.Key();
  CKeyWatcher watcher(aws.GetAbortFlag());
  AWS_RESULT_DATA result;
  // An empty -showacl list is passed as nullptr rather than as an empty filter.
  const WildcardList* filter = grantee_filter.empty() ? nullptr : &grantee_filter;
  // No key: the bucket's own list.
  const AWS_S3_Object object =
      key.empty() ? aws.GetBucketACL(target.bucket, filter, result)
                  : aws.GetObjectACL(target.bucket, key, version_id, filter, result);
  if (result.RequestFailure()) {
    PrintS3Error(result, target.bucket + "/" + key, true);
    return kStatusFailure;
  }
  PrintText("\n");
  // kInfoAclXml is added only with -xml; otherwise the flag word gets 0.
  PrintObjectInfo(object, kInfoNameOnly | kInfoOwner | kInfoAcl | (xml ? kInfoAclXml : 0));
  return kStatusSuccess;
}

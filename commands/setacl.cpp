/*
 * Sets the access-control list of S3 objects, either as one canned ACL by name or as explicit
 * grants per permission. Command_setacl reads its flags, resolves the path into a bucket, folder
 * and key, and lets SelectObjects choose between a single object and a listing. A single object
 * gets one request, or a HEAD when simulating. A listing goes to SetObjectACLMulti, which reports
 * each object through SetACLObjectCallback. In both cases EndObjectChange prints the summary and
 * gives the status.
 */
#include "commands/setacl.hpp"

#include "commands/common/command_target.hpp"
#include "commands/common/object_change_report.hpp"
#include "commands/common/operation_summary.hpp"
#include "conditions/filter_flags.hpp"
#include "foundation/s3_paths.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/key_watcher.hpp"

namespace {

// Each grant flag that is found fills its field with the grantee text. Absent flags leave their
// field untouched, so grants.IsEmpty() later tells whether any grant was given.
void ReadGrants(CommandArgs& args, AWS_S3_Grants& grants) {
  HasOption(args, "grant-read", &grants.read);
  HasOption(args, "grant-write", &grants.write);
  HasOption(args, "grant-full-control", &grants.fullControl);
  HasOption(args, "grant-read-acp", &grants.readAcp);
  HasOption(args, "grant-write-acp", &grants.writeAcp);
}

void SetOne(AWS& aws, const std::string& bucket, const std::string& key,
            const std::string& canned_acl, const AWS_S3_Grants& grants, AWS_RESULT_DATA& result) {
  // A canned ACL wins over grants: when both are given, the grants are ignored, here and in the
  // listing call.
  if (!canned_acl.empty()) {
    aws.SetObjectCannedACL(bucket, key, canned_acl, result);
  } else {
    aws.SetObjectACL(bucket, key, "", &grants, result);
  }
}

}  // namespace

void Help_setacl() {
  PrintCommandHelp(
      "setacl", "  (set object's ACL)",
      {"::     setacl [BUCKET_NAME]/[FOLDER]/OBJECT [-s] [-r] [-cacl:CANNED_ACL]",
       "::            [-grant-read:\"GRANTEE\"] [-grant-write:\"GRANTEE\"]",
       "::            [-grant-full-control:\"GRANTEE\"] [-grant-read-acp:\"GRANTEE\"]",
       "::            [-grant-write-acp:\"GRANTEE\"] [-sim] [-cond:\"FILTER\"]",
       "::            [-include:INCL] [-exclude:EXCL] [-rinclude:INCL] [-rexclude:EXCL]",
       "::            [-inclenc] [-exclenc] [-inclrr] [-exclrr] [-inclia] [-exclia]",
       "::            [-inclgl] [-exclgl] [-inclle] [-exclle]"});
}

int SetACLObjectCallback(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                         const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                         void* user_data) {
  return ReportObjectChange(entry, bucket, result, index, total, user_data, "Would set ACL for ",
                            false);
}

int Command_setacl(CommandArgs args, AWS& aws, int*) {
  args.erase(args.begin());
  const bool recursive = HasOption(args, "s");
  const bool regex = HasOption(args, "r");
  bool simulate = HasOption(args, "sim");
  std::string canned_acl;
  HasOption(args, "cacl", &canned_acl);
  AWS_S3_Grants grants;
  ReadGrants(args, grants);
  FILTER_OPTIONS filter;
  if (ParseFilterOptions(args, filter) != 0) {
    platform::ConsolePrintf("\n");
    return kStatusFailure;
  }
  if (OnlyPreviousVersionsRefused(filter.onlyprev, "setacl")) return kStatusFailure;
  // As ls does: a regular expression is not a path and stays as typed.
  const S3Target target = ResolveS3Target(JoinTokens(args), regex);
  const std::string key = target.Key();
  // Refused with help when the path names no bucket, or when neither a canned ACL nor any grant
  // was given.
  if (target.bucket.empty() || (canned_acl.empty() && grants.IsEmpty())) {
    Help_setacl();
    return kStatusFailure;
  }
  CKeyWatcher watcher(aws.GetAbortFlag());
  AWS_RESULT_DATA result;
  // One object, unless the listing call replaces this with its own count.
  uint64_t count = 1;
  const ObjectSelection selection = SelectObjects(target, regex, recursive, !filter.cond.empty());
  if (selection.single) {
    // A simulation fails where the change would: on an object that is not there.
    if (simulate) {
      aws.HeadObject(target.bucket, key, "", nullptr, result);
    } else {
      SetOne(aws, target.bucket, key, canned_acl, grants, result);
    }
  } else {
    // The simulate flag is passed by address as user_data, which is the bool that
    // SetACLObjectCallback expects.
    count = aws.SetObjectACLMulti(target.bucket, target.folder, selection.pattern, canned_acl,
                                  canned_acl.empty() ? &grants : nullptr, result,
                                  selection.recursive, selection.regex, simulate, filter.cond,
                                  SetACLObjectCallback, &simulate);
  }
  return EndObjectChange(result, target, count, simulate, canned_acl, "permissions");
}

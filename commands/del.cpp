#include "commands/del.hpp"

#include "commands/common/command_target.hpp"
#include "commands/common/multi_object_flags.hpp"
#include "commands/common/multi_object_status.hpp"
#include "commands/common/operation_summary.hpp"
#include "s3client/aws_client.hpp"
#include "shell/confirmation.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/key_watcher.hpp"
#include "upload/delete_callback.hpp"

void Help_del() {
  PrintCommandHelp(
      "del", "  (delete objects)",
      {"::       del [BUCKET_NAME]/[FOLDER]/OBJECT [-s] [-r] [-sim] [-stoponerror]",
       "::           [-cond:\"FILTER\"] [-include:INCL] [-exclude:EXCL] [-rinclude:INCL]",
       "::           [-rexclude:EXCL] [-inclenc] [-exclenc] [-inclrr] [-exclrr]",
       "::           [-inclia] [-exclia] [-inclgl] [-exclgl] [-inclle] [-exclle]",
       "::           [-noconfirm:X] [-version:ID] [-inclversions] [-onlyprev]",
       "::           [-minoutput]"});
}

int Command_del(CommandArgs args, AWS& aws, int*) {
  args.erase(args.begin());
  MultiObjectFlags flags;
  ReadMultiObjectFlags(args, flags);
  DELETE_CALLBACK_PARMS parms;
  ClearDeleteCallbackParms(parms);
  parms.simulate = flags.simulate;
  parms.stopOnError = flags.stop_on_error;
  parms.minimalOutput = HasOption(args, "minoutput");
  FILTER_OPTIONS filter;
  if (!ReadFiltersAndCheck(args, flags, filter, Help_del, "nothing deleted")) {
    return kStatusFailure;
  }
  // As ls does: a regular expression is not a path and stays as typed.
  const S3Target target = ResolveS3Target(args.empty() ? std::string() : args[0], flags.regex);
  const std::string key = target.Key();
  MultiObjectRun run;
  const ObjectSelection selection =
      SelectObjects(target, flags.regex, flags.recursive, flags.versions || !filter.cond.empty());
  run.single = selection.single;
  // A single delete of an empty key would name the bucket itself, which
  // DELETE removes; a filter does not turn it into the bucket's contents.
  if (target.bucket.empty() || (!flags.regex && key.empty())) {
    Help_del();
    return kStatusFailure;
  }
  CKeyWatcher watcher(aws.GetAbortFlag());
  AWS_RESULT_DATA result;
  if (run.single) {
    if (parms.simulate) {
      // The delete looks the object up first: so does its simulation, which
      // then names what the delete would act on, or fails where it would.
      aws.HeadObject(target.bucket, key, flags.version_id, nullptr, result);
    } else {
      aws.DeleteObject(target.bucket, key, flags.version_id, true, result);
      if (result.IsNoResponse()) PrintText(result.extra_info + "\n");
    }
    run.objects = 1;
    parms.doneCount = 1;
  } else {
    ResetConfirmOutcome();
    run.objects = aws.DeleteObjectMulti(target.bucket, target.folder, selection.pattern, result,
                                        selection.recursive, selection.regex, parms.simulate,
                                        flags.versions, filter.cond, DeleteObjectCallback, &parms,
                                        ConfirmDeleteCallback, flags.threshold, nullptr, nullptr);
  }
  run.done = parms.doneCount;
  run.errors = parms.errorCount;
  run.summary_lead = parms.simulate ? "Would delete " : "Done. Deleted ";
  return FinishMultiObjectRun(run, result, target.bucket + "/" + key);
}

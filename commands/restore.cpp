/*
 * Runs restore: it reads the multi-object and filter flags, resolves the target, and then either
 * restores one object (or, when simulating, heads it) or hands a pattern to RestoreObjectMulti
 * with per-object and confirmation callbacks. FinishMultiObjectRun reports the counts that parms
 * collected. -days is required, while an unknown -tier only warns and is still sent.
 */
#include "commands/restore.hpp"

#include "commands/common/command_target.hpp"
#include "commands/common/multi_object_flags.hpp"
#include "commands/common/multi_object_status.hpp"
#include "commands/common/restore_callback.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "shell/c_numbers.hpp"
#include "shell/confirmation.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/key_watcher.hpp"

namespace {

bool IsKnownTier(const std::string& tier) {
  return tier == "Expedited" || tier == "Standard" || tier == "Bulk";
}

}  // namespace

void Help_restore() {
  PrintCommandHelp("restore", "  (restore objects from Glacier to S3)",
                   {"::           restore [BUCKET_NAME]/[FOLDER]/OBJECT -days:X [-tier:X]",
                    "::                   [-s] [-r] [-sim] [-stoponerror] [-noconfirm:X]",
                    "::                   [-cond:\"FILTER\"] [-include:INCL] [-exclude:EXCL]",
                    "::                   [-rinclude:INCL] [-rexclude:EXCL] [-inclenc] [-exclenc]",
                    "::                   [-inclgl] [-exclgl] [-inclle] [-exclle]",
                    "::                   [-version:ID] [-inclversions] [-onlyprev]"});
}

int Command_restore(CommandArgs args, AWS& aws, int*) {
  // Dropping the command name leaves the target, if one was typed, at args[0].
  args.erase(args.begin());
  MultiObjectFlags flags;
  ReadMultiObjectFlags(args, flags);
  RESTORE_CALLBACK_PARMS parms;
  // parms is cleared before the flag values are copied in, so the done and error counters start
  // from that cleared state.
  ClearRestoreCallbackParms(parms);
  parms.simulate = flags.simulate;
  parms.stopOnError = flags.stop_on_error;
  std::string value;
  if (!HasOption(args, "days", &value)) {
    platform::ConsolePrintf("Missing \"restore days\" (-days) flag.\n");
    Help_restore();
    return kStatusFailure;
  }
  // No range check is made on the day count here.
  parms.days = ParseLong32(value);
  std::string tier;
  HasOption(args, "tier", &tier);
  // The tier names match only in this exact letter case; an unknown tier is still passed on
  // unchanged.
  if (!tier.empty() && !IsKnownTier(tier)) {
    platform::ConsolePrintf(
        "Warning: the -tier parameter should be one of : Expedited | Standard | Bulk\n");
  }
  FILTER_OPTIONS filter;
  if (!ReadFiltersAndCheck(args, flags, filter, Help_restore, "nothing restored")) {
    return kStatusFailure;
  }
  // As ls does: a regular expression is not a path and stays as typed.
  const S3Target target = ResolveS3Target(args.empty() ? std::string() : args[0], flags.regex);
  const std::string key = target.Key();
  if (target.bucket.empty()) {
    Help_restore();
    return kStatusFailure;
  }
  CKeyWatcher watcher(aws.GetAbortFlag());
  AWS_RESULT_DATA result;
  MultiObjectRun run;
  const ObjectSelection selection =
      SelectObjects(target, flags.regex, flags.recursive, flags.versions || !filter.cond.empty());
  run.single = selection.single;
  run.summary_lead = parms.simulate ? "Would restore " : "Done. Restored ";
  // For one object, the summary lead is rebuilt from the reply's status code and the day count.
  if (run.single) {
    if (parms.simulate) {
      // A simulation fails where the restore would: on an object that is not there.
      aws.HeadObject(target.bucket, key, flags.version_id, nullptr, result);
    } else {
      aws.RestoreObject(target.bucket, key, flags.version_id, false, parms.days, tier, result);
      // When there was no response, the result's extra info is printed before the summary.
      if (result.IsNoResponse()) PrintText(result.extra_info + "\n");
      run.summary_lead = "Done. " + RestoreOutcomeLead(result.status_code, parms.days);
    }
    run.objects = 1;
    // No callback runs on this path, so the done count is set by hand; the error count stays as
    // cleared.
    parms.doneCount = 1;
  } else {
    // Clears any earlier confirmation outcome before ConfirmRestoreCallback may ask again.
    ResetConfirmOutcome();
    // run.objects takes the count RestoreObjectMulti returns, while the done and error counts come
    // from RestoreObjectCallback updating parms.
    run.objects = aws.RestoreObjectMulti(
        target.bucket, target.folder, selection.pattern, result, parms.days, tier,
        selection.recursive, selection.regex, parms.simulate, flags.versions, filter.cond,
        RestoreObjectCallback, &parms, ConfirmRestoreCallback, flags.threshold);
  }
  run.done = parms.doneCount;
  run.errors = parms.errorCount;
  // The path shown in the report is bucket/key.
  return FinishMultiObjectRun(run, result, target.bucket + "/" + key);
}

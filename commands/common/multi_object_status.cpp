/*
 * Decides how del and restore end: which failure still needs printing, which closing line to show
 * and which status to return, from the run's counts and the last request's result.
 */
#include "commands/common/multi_object_status.hpp"

#include "commands/common/operation_summary.hpp"
#include "platform/console_color.hpp"
#include "s3client/result_data.hpp"
#include "shell/confirmation.hpp"
#include "shell/console_colors.hpp"
#include "shell/handler_toolkit.hpp"

int FinishMultiObjectRun(const MultiObjectRun& run, const AWS_RESULT_DATA& result,
                         const std::string& label) {
  const bool failed = result.RequestFailure();
  const bool canceled = result.internal_error_code == kInternalErrorCanceled;
  // Over a listing the result ends as the last object's outcome, which the
  // callback has already shown.
  if (failed && (run.single || run.objects == 0 || canceled)) PrintS3Error(result, label, true);
  // A failed single request ends here, with no summary line.
  if (run.single && failed) return kStatusFailure;
  if (run.objects == 0) {
    // A listing that failed found nothing to tell about.
    if (!failed) PrintNoObjectsFound();
  } else {
    PrintText(CountSummary(run.summary_lead, run.done, run.errors));
  }
  // Any object error gives 1, even when the last request succeeded.
  if (run.errors != 0) return kStatusFailure;
  if (run.single) return kStatusSuccess;
  // A listing that failed before any object returns 1. A cancel with no objects returns 0, unless
  // the confirmation could not be asked for lack of a terminal.
  if (failed && !canceled && run.objects == 0) return kStatusFailure;
  if (canceled && LastConfirmOutcome() == ConfirmOutcome::kNoTerminal) return kStatusFailure;
  return kStatusSuccess;
}

void PrintEmptyValueRefusal(const std::string& flag, const std::string& consequence) {
  PrintFlagRefusal("-" + flag + " needs a value; " + consequence + ".");
}

void PrintFlagRefusal(const std::string& line) {
  ConsoleColorGuard red(platform::kColorBrightRed);
  PrintText(line + "\n");
}

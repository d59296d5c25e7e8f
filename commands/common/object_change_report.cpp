/*
 * Prints the per-object lines of setacl and setmeta as the listing calls back, their closing line,
 * and the refusal of -onlyprev for them.
 */
#include "commands/common/object_change_report.hpp"

#include "commands/common/multi_object_status.hpp"
#include "commands/common/operation_summary.hpp"
#include "foundation/display_text.hpp"
#include "foundation/s3_paths.hpp"
#include "s3client/result_data.hpp"
#include "s3client/s3_bucket.hpp"
#include "shell/handler_toolkit.hpp"

int ReportObjectChange(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                       const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                       void* user_data, const std::string& simulation_lead, bool show_unchanged) {
  // With no object or no simulate flag nothing is printed, and 0 lets the listing go on.
  if (entry == nullptr || user_data == nullptr) return 0;
  const bool simulate = *static_cast<const bool*>(user_data);
  const std::string path = DisplayText(bucket.name + "/" + entry->Key);
  const std::string position =
      " (" + std::to_string(index) + " of " + std::to_string(total) + ")\n";
  // A failure is tested first, so it is printed even in a simulation. The no-response line needs
  // both show_unchanged and a result, and a missing result falls to the "Setting" line.
  if (result != nullptr && result->RequestFailure()) {
    PrintText("\n");
    PrintS3Error(*result, path, true);
    PrintText("\n");
  } else if (simulate) {
    PrintText(simulation_lead + path + position);
  } else if (show_unchanged && result != nullptr && result->IsNoResponse()) {
    PrintText(path + " : " + result->extra_info + "\n");
  } else {
    PrintText("Setting " + path + position);
  }
  return 0;
}

int EndObjectChange(const AWS_RESULT_DATA& result, const S3Target& target, uint64_t count,
                    bool simulate, const std::string& value, const std::string& fallback_word) {
  if (result.RequestFailure()) {
    // The failure is named by the target's bucket/key, not by any single object's.
    PrintS3Error(result, target.bucket + "/" + target.Key(), true);
    return kStatusFailure;
  }
  // An empty listing still ends with status 0.
  if (count == 0) {
    PrintNoObjectsFound();
  } else {
    PrintText(
        SetSummary(simulate, value, fallback_word, S3KeyText(target.bucket, target.Key()), count));
  }
  return kStatusSuccess;
}

bool OnlyPreviousVersionsRefused(bool onlyprev, const std::string& command) {
  if (!onlyprev) return false;
  PrintFlagRefusal("-onlyprev cannot be used with " + command +
                   ": it changes current objects only; nothing changed.");
  return true;
}

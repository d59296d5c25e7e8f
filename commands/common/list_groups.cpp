/*
 * Turns the -grp value into a way of naming each listed object's group, counts objects and bytes
 * into named groups as the listing proceeds, and prints the groups and the closing totals.
 * SetUpGrouping must return true before CountIntoGroup is called, since expression grouping uses
 * the evaluator it builds. CountIntoGroup fills display.groups, and PrintListTotals reads them
 * once the listing is done. A group keeps its objects only when the listing is not sum-only, and
 * only such groups get a dash line and their object lines.
 */
#include "commands/common/list_groups.hpp"

#include <algorithm>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem/path.hpp>

#include "conditions/condition_building.hpp"
#include "conditions/parser_s3.hpp"
#include "foundation/display_text.hpp"
#include "foundation/s3_paths.hpp"
#include "foundation/size_format.hpp"
#include "foundation/size_sums.hpp"
#include "platform/console_color.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/s3_bucket.hpp"
#include "shell/console_colors.hpp"
#include "shell/handler_toolkit.hpp"

namespace {

// The ym and ymd shorthands are expressions like any other: their single quotes become double
// quotes in SetUpGroupExpression before the check.
constexpr const char* kYearMonth = "concat(s3_year, pad(s3_month, 2, '0'))";
constexpr const char* kYearMonthDay =
    "concat(concat(s3_year, pad(s3_month, 2, '0')), pad(s3_day, 2, '0'))";

bool SetUpGroupExpression(LIST_DISPLAY_PARMS& display, std::string expression) {
  // Single quotes are accepted on the command line and turned into double quotes before the
  // expression is checked.
  std::replace(expression.begin(), expression.end(), '\'', '"');
  std::string variables_text;
  std::string error_text;
  // The expression is checked before any parser is made, so on false groupEvaluator stays unset
  // and the caller must go no further.
  if (!CheckCondition(expression, variables_text, error_text, kS3ObjectVariables, kAnyValue)) {
    platform::ConsolePrintf("Summary condition error (-sum) : '%S' : %S", expression.c_str(),
                            error_text.c_str());
    return false;
  }
  display.groupEvaluator = std::make_unique<CParserS3>();
  display.groupEvaluator->SetCondition(expression);
  // Whether the expression reads ACL or header variables is kept on the display record beside the
  // evaluator.
  display.groupUsesAcl = display.groupEvaluator->UsesAclVariables();
  display.groupUsesHeaders = display.groupEvaluator->UsesHeaderVariables();
  return true;
}

std::string CountText(uint64_t count, const char* singular, const char* plural) {
  // Counts under 2, zero included, take the singular: "1 File", "0 File", "2 Files".
  return std::to_string(count) + (count < 2 ? singular : plural);
}

void PrintGroups(const LIST_DISPLAY_PARMS& display, const AWS& client) {
  for (const auto& [name, group] : display.groups) {
    // Only a group that kept objects is set off by a dash line and a yellow heading, and white is
    // set again for its object lines.
    const bool listed = !group.objects.empty();
    if (listed) {
      PrintText(std::string(78, '-') + "\n");
      platform::SetConsoleColor(platform::kColorBrightYellow);
    }
    PrintText(DisplayText(name) + " : ");
    PrintText(CountText(group.count, " File", " Files") + " (" + FormatSizeWithBytes(group.bytes) +
              ")\n");
    if (listed) platform::SetConsoleColor(platform::kColorWhite);
    for (const AWS_S3_Object& object : group.objects) {
      PrintListedObject(object, "", display);
      // The abort flag is checked after each object and again after each group, so output can stop
      // part way through a group.
      if (client.IsAborted()) return;
    }
    if (client.IsAborted()) return;
  }
}

std::string TotalsLine(const AWS_S3_Bucket& listing, uint64_t total_bytes) {
  const uint64_t dirs = listing.folderCount;
  // Files are the entries that are not folders, and min keeps the subtraction from wrapping. For
  // example, 5 entries with 2 folders give "3 Files - 2 Directories (size)", and 2 entries that
  // are both folders give "2 Directories" with no size.
  const uint64_t files = listing.entryCount - std::min<uint64_t>(dirs, listing.entryCount);
  std::string line;
  if (files != 0) {
    line += CountText(files, " File", " Files");
    if (dirs != 0) line += " - ";
  }
  if (dirs != 0) line += CountText(dirs, " Directory", " Directories");
  if (files != 0) line += " (" + FormatSizeWithBytes(total_bytes) + ")";
  return line + "\n";
}

}  // namespace

bool SetUpGrouping(LIST_DISPLAY_PARMS& display, const std::string& value) {
  const std::string lowered = boost::algorithm::to_lower_copy(value);
  // An empty value leaves grouping off and succeeds. The value is lowercased first, so an
  // expression is compiled in lower case, its literal text included.
  if (lowered.empty()) return true;
  display.grouping = true;
  if (lowered == "ext") {
    display.groupMode = kGroupByExtension;
    return true;
  }
  if (lowered == "subf") {
    display.groupMode = kGroupByFolder;
    return true;
  }
  // The mode is set before the expression compiles, so on false grouping is on with no evaluator;
  // the caller must not count objects then.
  display.groupMode = kGroupByExpression;
  if (lowered == "ym") return SetUpGroupExpression(display, kYearMonth);
  if (lowered == "ymd") return SetUpGroupExpression(display, kYearMonthDay);
  return SetUpGroupExpression(display, lowered);
}

std::string GroupNameOf(LIST_DISPLAY_PARMS& display, const AWS_S3_Object& object,
                        const std::string& bucket) {
  if (display.groupMode == kGroupByExtension) {
    // The extension keeps its dot, and a key without one yields the empty name, so all such
    // objects share one group.
    return boost::filesystem::path(object.Key).extension().string();
  }
  if (display.groupMode == kGroupByFolder) {
    // Every slash of the folder counts: "a//x" is not in the folder "a/".
    return S3PathText(bucket, S3FolderOfKey(object.Key));
  }
  CParserS3& evaluator = *display.groupEvaluator;
  // Variables are reset before this object's are set, so none carries over from the object counted
  // before.
  evaluator.ResetVariables();
  evaluator.SetS3ObjectVariables(object, nullptr, false);
  std::string name;
  // An object the expression cannot name falls into the group without a name.
  if (!evaluator.EvaluateToText(name)) name.clear();
  return name;
}

void CountIntoGroup(LIST_DISPLAY_PARMS& display, const AWS_S3_Object& object,
                    const std::string& bucket) {
  // operator[] makes the group on its first object; its count and bytes then grow with each object
  // named into it.
  LIST_GROUP_TOTALS& group = display.groups[GroupNameOf(display, object, bucket)];
  ++group.count;
  AddSaturating(group.bytes, object.Size);
  if (!display.sumOnly) group.objects.push_back(object);
}

void PrintListTotals(const AWS_S3_Bucket& listing, const LIST_DISPLAY_PARMS& display,
                     const AWS& client, uint64_t total_bytes, int32_t excluded_count,
                     uint64_t excluded_bytes) {
  // A listing that kept nothing prints its message and no groups; the excluded line follows in
  // either case.
  if (listing.entryCount == 0) {
    PrintText(listing.filtered ? "<none found matching condition>\n" : "<empty>\n");
  } else {
    if (display.grouping) PrintGroups(display, client);
    PrintText(TotalsLine(listing, total_bytes));
  }
  if (excluded_count != 0) {
    PrintText("Excluded: " + std::to_string(excluded_count) + " (" +
              FormatSizeWithBytes(excluded_bytes) + ")\n");
  }
}

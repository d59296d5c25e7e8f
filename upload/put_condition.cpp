/*
 * Checks the put command's -cond and -localdelete conditions, then extends the main condition with
 * the clauses the selection flags imply. Each condition may use local-file and S3-object variables
 * and must be boolean.
 */
#include "conditions/condition_building.hpp"
#include "platform/console_print.hpp"
#include "upload/put_settings.hpp"

namespace {

constexpr int kBothGroups = kLocalFileVariables | kS3ObjectVariables;

bool ConditionCompiles(const std::string& condition, const char* flag) {
  std::string variables;
  std::string error;
  if (CheckCondition(condition, variables, error, kBothGroups, kMustBeBoolean)) return true;
  platform::ConsolePrintf("Condition error (%s) : '%S' : %S\n", flag, condition.c_str(),
                          error.c_str());
  return false;
}

}  // namespace

bool BuildPutCondition(PUT_SETTINGS& s) {
  // An empty -cond is not checked, and -localdelete only when that flag was given; its condition
  // is then at least "true".
  if (!s.condition.empty() && !ConditionCompiles(s.condition, "-cond")) return false;
  if (s.local_delete && !ConditionCompiles(s.local_delete_condition, "-localdelete")) return false;
  if (s.only_diff) AppendCondition(s.condition, "etag != s3_etag");
  if (s.only_newer) AppendCondition(s.condition, "timestamp > s3_timestamp");
  if (s.only_new) AppendCondition(s.condition, "s3_etag = \"\"");
  if (s.only_existing) AppendCondition(s.condition, "s3_etag != \"\"");
  const struct {
    const char* flag;
    const std::string* value;
    const char* condition_template;
    // split is set only for the list operators isoneof and isnotoneof; the regex flags take one
    // quoted pattern.
    bool split;
  } filters[] = {
      {"-include", &s.include, "name isoneof %s", true},
      {"-rinclude", &s.rinclude, "name regex_matches \"%s\"", false},
      {"-exclude", &s.exclude, "name isnotoneof %s", true},
      {"-rexclude", &s.rexclude, "name regex_matches \"%s\" = false", false},
  };
  for (const auto& filter : filters) {
    std::string error;
    // The first filter AddFilterCondition rejects makes the whole build fail.
    if (!AddFilterCondition(s.condition, filter.flag, *filter.value, filter.condition_template,
                            filter.split, error, kBothGroups)) {
      return false;
    }
  }
  return true;
}

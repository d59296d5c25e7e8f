/*
 * Turns a command's filter flags into one condition text in FILTER_OPTIONS::cond. The user's -cond
 * is read and checked first. The -include, -exclude, -rinclude and -rexclude values are taken
 * next. The shortcut flags then append fixed conditions from kFlagPairs. Finally, each name filter
 * is folded in through AddFilterCondition, and the first refusal ends the parse with 1.
 */
#include "conditions/filter_flags.hpp"

#include <algorithm>

#include "conditions/condition_building.hpp"
#include "platform/console_print.hpp"
#include "shell/handler_toolkit.hpp"

namespace {

struct FlagPair {
  const char* include_flag;
  const char* exclude_flag;
  // Member pointers let one loop set and test the two fields of each pair.
  bool FILTER_OPTIONS::*include_field;
  bool FILTER_OPTIONS::*exclude_field;
  const char* include_condition;
  const char* exclude_condition;
};

// For inclle, the include test is a non-empty metadata value and the exclude test is an empty one.
const FlagPair kFlagPairs[] = {
    {"inclenc", "exclenc", &FILTER_OPTIONS::inclenc, &FILTER_OPTIONS::exclenc,
     "x-amz-server-side-encryption=\"AES256\"", "x-amz-server-side-encryption!=\"AES256\""},
    {"inclrr", "exclrr", &FILTER_OPTIONS::inclrr, &FILTER_OPTIONS::exclrr,
     "s3_storage_class=\"REDUCED_REDUNDANCY\"", "s3_storage_class!=\"REDUCED_REDUNDANCY\""},
    {"inclia", "exclia", &FILTER_OPTIONS::inclia, &FILTER_OPTIONS::exclia,
     "s3_storage_class=\"STANDARD_IA\"", "s3_storage_class!=\"STANDARD_IA\""},
    {"inclgl", "exclgl", &FILTER_OPTIONS::inclgl, &FILTER_OPTIONS::exclgl,
     "s3_storage_class=\"GLACIER\"", "s3_storage_class!=\"GLACIER\""},
    {"inclle", "exclle", &FILTER_OPTIONS::inclle, &FILTER_OPTIONS::exclle,
     "x-amz-meta-corvants-encrypted!=\"\"", "x-amz-meta-corvants-encrypted=\"\""},
};

struct NameFilter {
  const char* flag;
  std::string FILTER_OPTIONS::*value;
  const char* condition_template;
  // Handed to AddFilterCondition together with the template; it is true only for the isoneof and
  // isnotoneof templates.
  bool split;
};

const NameFilter kNameFilters[] = {
    {"-include", &FILTER_OPTIONS::include, "s3_name isoneof %s", true},
    {"-rinclude", &FILTER_OPTIONS::rinclude, "s3_name regex_matches \"%s\"", false},
    {"-exclude", &FILTER_OPTIONS::exclude, "s3_name isnotoneof %s", true},
    {"-rexclude", &FILTER_OPTIONS::rexclude, "s3_name regex_matches \"%s\" = false", false},
};

// Single quotes stand for double quotes on the command line.
bool ReadCondition(CommandArgs& args, FILTER_OPTIONS& filter) {
  HasOption(args, "cond", &filter.cond);
  if (filter.cond.empty()) return true;
  // Every single quote is replaced, so -cond "s3_name='a'" is checked as s3_name="a", and a
  // condition cannot hold a literal single quote.
  std::replace(filter.cond.begin(), filter.cond.end(), '\'', '"');
  std::string variables_text;
  std::string error_text;
  // The condition is checked against the object variables and must give a boolean. The shortcut
  // and name conditions are appended only after this check, so it sees only the user's text.
  if (CheckCondition(filter.cond, variables_text, error_text, kS3ObjectVariables, kMustBeBoolean)) {
    return true;
  }
  platform::ConsolePrintf("Condition error (-cond) : '%S' : %S", filter.cond.c_str(),
                          error_text.c_str());
  return false;
}

void ReadShortcutFlags(CommandArgs& args, FILTER_OPTIONS& filter) {
  for (const FlagPair& pair : kFlagPairs) {
    filter.*pair.include_field = HasOption(args, pair.include_flag);
    if (!(filter.*pair.include_field))
      filter.*pair.exclude_field = HasOption(args, pair.exclude_flag);
  }
  filter.onlyprev = HasOption(args, "onlyprev");
  for (const FlagPair& pair : kFlagPairs) {
    // Conditions are appended in table order, whatever their order on the command line, and
    // onlyprev's condition comes last.
    if (filter.*pair.include_field) AppendCondition(filter.cond, pair.include_condition);
    if (filter.*pair.exclude_field) AppendCondition(filter.cond, pair.exclude_condition);
  }
  if (filter.onlyprev) AppendCondition(filter.cond, "s3_is_latest_version=false");
}

}  // namespace

int ParseFilterOptions(CommandArgs& args, FILTER_OPTIONS& filter) {
  if (!ReadCondition(args, filter)) return 1;
  HasOption(args, "include", &filter.include);
  HasOption(args, "exclude", &filter.exclude);
  HasOption(args, "rinclude", &filter.rinclude);
  HasOption(args, "rexclude", &filter.rexclude);
  ReadShortcutFlags(args, filter);
  for (const NameFilter& name_filter : kNameFilters) {
    std::string error_text;
    if (!AddFilterCondition(filter.cond, name_filter.flag, filter.*name_filter.value,
                            name_filter.condition_template, name_filter.split, error_text,
                            kS3ObjectVariables)) {
      // The parse returns at once, so the name filters after the refused one are not added.
      return 1;
    }
  }
  return 0;
}

#pragma once
#include <string>
#include <vector>

// What a user needs to write conditions: every variable with its type, its
// meaning and an example, the date and age groups, the program's functions
// and worked filters. The manual is written from these tables and the worded
// type errors take their hints from them; the tests hold them against the
// evaluator, so that a variable it defines cannot be missing here.

enum class ValueKind { kNumber, kText, kBoolean };

// "number", "text" or "true/false".
const char* ValueKindWord(ValueKind kind);

struct VariableHelp {
  std::string name;  // as written; NAME and GRANTEE stand for parts the object gives
  ValueKind kind;
  std::string meaning;
  std::string example;  // a condition that uses it
  std::string hint;     // what to write with it, for type errors
};

// The variables of S3 objects (ls, del, setacl, setmeta, restore, ls -grp,
// and put for the stored counterpart), without the date and age groups.
const std::vector<VariableHelp>& ObjectVariableHelp();
// The variables of local files (put), without the date and age groups.
const std::vector<VariableHelp>& LocalFileVariableHelp();

// A date group: PREFIX + date, year, ... timestamp, and the age group that
// goes with it.
struct DateGroupHelp {
  std::string prefix;       // "curr_", "s3_", "" (a local file), "expiry_", "restore_expiry_"
  std::string time;         // what time it describes
  std::string used_by;      // where it is defined
  std::string age_prefix;   // its age group: prefix + "age_" (times past) or prefix (times to come)
  std::string age_meaning;  // what the ages count; empty when the group has none
};
const std::vector<DateGroupHelp>& DateGroups();

struct FieldHelp {
  std::string field;  // date, year, ...; months, days, ... for ages
  ValueKind kind;
  std::string meaning;
  std::string example_value;
};
const std::vector<FieldHelp>& DateFields();
const std::vector<FieldHelp>& AgeFields();

// Every variable with its whole name: the tables above, each date and age
// group spelled out.
std::vector<VariableHelp> EveryVariableHelp();
// The variables a condition on an S3 object has, its own first and the
// current time's last; the same for a local file.
std::vector<VariableHelp> ObjectConditionVariables();
std::vector<VariableHelp> LocalFileConditionVariables();

// The help of one variable as the evaluator names it; metadata
// (x_amz_meta_...) and grantee (s3_acl_...) names find their pattern row.
// Null when the name is no variable.
const VariableHelp* FindVariableHelp(const std::string& name);

struct FunctionHelp {
  std::string name;
  std::string call;  // name(arguments)
  std::string meaning;
  std::string example;
};
// The functions the program adds to the engine's own.
const std::vector<FunctionHelp>& ProgramFunctionHelp();

struct OperatorHelp {
  std::string identifier;
  std::string meaning;
  std::string example;
};
// What each operator of conditions does; its precedence is the engine's.
const std::vector<OperatorHelp>& OperatorMeanings();

// A filter as a user types it: the command, then -cond:"CONDITION" with
// single quotes for the condition's texts (the command turns them into
// double quotes).
struct WorkedFilter {
  std::string topic;      // by size, by age, by name pattern, by metadata, by ACL, ...
  std::string command;    // the command line before -cond
  std::string condition;  // as typed
  std::string selects;    // what it selects, in words
  bool local_files;       // a condition of put on local files
};
// The whole command line.
std::string WorkedFilterLine(const WorkedFilter& filter);
// The condition as the evaluator gets it (single quotes made double).
std::string WorkedFilterCondition(const WorkedFilter& filter);
const std::vector<WorkedFilter>& WorkedFilters();

#pragma once
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conditions/language_parser.hpp"

class AWS_S3_Object;

// The evaluator's own fields, kept apart from the engine so that a copy can
// take them whole and then drop the engine's bindings to the source's values.
struct ConditionEvaluatorFields {
  // One value per name the condition uses. An item's setters write the
  // values in place; a value belongs to the item whose number it carries.
  struct Slot {
    mup::Value value;
    uint64_t item = 0;
    bool bound = false;  // bound to the engine as a variable
  };
  // The slot of each entry of a table of fixed names, for the names used.
  using SlotPlan = std::vector<std::pair<std::size_t, Slot*>>;

  std::string condition_text_;  // as given, trimmed
  std::string compiled_text_;   // lower-cased, header names converted, literals kept
  std::string engine_text_;     // compiled_text_ as the engine is given it
  std::string last_error_;
  std::string compile_error_;  // kept while a failed condition stays set
  bool compile_failed_ = false;
  std::set<std::string> used_names_;  // names the condition uses that it does not define
  bool needs_extra_data_ = false;
  bool uses_metadata_ = false;
  bool uses_acl_ = false;
  bool uses_expiry_ = false;
  bool define_all_ = false;
  std::string refused_variables_;  // why names were refused since the last object
  // The variable groups the current item has, for the names an error offers.
  bool object_variables_given_ = false;
  bool file_variables_given_ = false;

  std::map<std::string, Slot> slots_;  // by used name; nodes stay where they are
  uint64_t item_ = 0;                  // the number of the current item
  // The engine holds the compiled form over the bound slots; it is built
  // again only when the set of names that have a value changes.
  bool engine_bound_ = false;
  // Conditions that index or assign read differently on bound variables:
  // they are always compiled over constants.
  bool constants_only_ = false;
  std::vector<std::pair<std::string, mup::Value>> on_demand_defaults_;
  std::set<std::string> accepted_names_;        // unused names the engine was asked about
  SlotPlan object_plan_;                        // the object variables used
  std::map<std::string, SlotPlan> date_plans_;  // by prefix
  std::map<std::string, SlotPlan> age_plans_;   // by whole prefix of the names
};

// The condition evaluator: compiles one condition and evaluates it against
// the variables of one S3 object or one local file at a time. Conditions are
// UTF-8 and case-insensitive outside their string literals and brace lists;
// header names ("content-type", "x-amz-meta-color") stand for their
// variables. The condition is compiled once; every item writes its values
// into the variables it has, and the compiled form reads them from there.
//
// Use: SetCondition once; ask the usage tests what to fetch; then per item
// ResetVariables, the setters, EvaluateCondition or EvaluateToText. An
// evaluator serves one thread at a time; no engine error leaves it.
class CParserS3base : public mup::LanguageParserX, private ConditionEvaluatorFields {
 public:
  CParserS3base();
  ~CParserS3base() override;
  CParserS3base(const CParserS3base& other);
  CParserS3base& operator=(const CParserS3base& other);

  // True when the condition compiles (an empty one is "true"); false with
  // the error text. A condition that failed stays failed: evaluations then
  // fail with its error.
  bool SetCondition(const std::string& condition);
  // Removes the variables of the previous item.
  void ResetVariables();
  // True with the boolean result; false with the error text when the
  // condition fails or gives no boolean. A fresh evaluator gives true; a
  // text that a regular expression or wildcard cannot decide gives false.
  bool EvaluateCondition(bool& value);
  // True with the result as text (numbers as a stream prints a double).
  bool EvaluateToText(std::string& text);

  // Define or replace one variable; false (variable skipped, the reason kept
  // for SetS3ObjectVariables) when the engine refuses the name.
  bool SetIntVariable(const std::string& name, int64_t value);
  bool SetStringVariable(const std::string& name, const std::string& value);
  bool SetBoolVariable(const std::string& name, bool value);

  // The object's headers (HEAD) must be fetched.
  bool UsesHeaderVariables() const;
  // The object's access-control list must be fetched.
  bool UsesAclVariables() const;
  // The condition needs the S3 object at all.
  bool UsesS3Variables() const;

  // At most 250 characters (then "..."), variables shown as header names.
  std::string GetLastErrorText() const;
  // The variables the condition uses with their values, for messages.
  std::string GetVariablesText() const;
  std::string ListVariables() const;

  // The variables of one S3 object. With all false only those the condition
  // uses are defined, so that object data the condition cannot name never
  // stops it; with all true every variable is. False, naming the variables
  // the engine refused, when any could not be defined.
  bool SetS3ObjectVariables(const AWS_S3_Object& object, std::string* error_text, bool all);

  // The variables of one local file (the date group without prefix in UTC).
  // etag_wanted: the file has an S3 counterpart, so a used etag is computed;
  // part_size: not 0 for the multipart ETag of that part size. False, with
  // "MD5 calculation error for file " and the path, when the digest cannot
  // be made. With all, every variable is defined, used or not.
  bool SetLocalFileVariables(const std::string& path, bool etag_wanted, uint64_t part_size,
                             std::string* error_text, bool all = false);
  // The date group under prefix of the time (the current local time when
  // none).
  void SetDateVariables(const std::string& prefix,
                        std::optional<boost::posix_time::ptime> time = std::nullopt);
  // The age group under prefix: prefix + age_months ... age_secs with
  // age_names, else prefix + months ... secs; future counts the time to come.
  void SetAgeVariables(const std::string& prefix, const boost::posix_time::ptime& time, bool future,
                       bool age_names);

 protected:
  void ScanOnDemandVariables();

 private:
  bool DefineVariable(const std::string& name, const mup::Value& value);
  bool CheckUnusedName(const std::string& name, const mup::Value& value);
  bool DefineEngineConstant(const std::string& name, const mup::Value& value);
  void RecordRefusedName(const std::string& name, const mup::ParserError& error);
  void AssignSlot(Slot& slot, const mup::Value& value);
  Slot* FindSlot(const std::string& name);
  void PlanSlots();
  const SlotPlan* PlanFor(const std::map<std::string, SlotPlan>& plans,
                          const std::string& prefix) const;
  bool Wanted(const std::string& name) const;
  void DefineIntIfWanted(const std::string& name, int64_t value);
  void DefineStringIfWanted(const std::string& name, const std::string& value);
  void DefineBoolIfWanted(const std::string& name, bool value);
  void TakeUsedNames();
  std::string ErrorTextWithHint(const mup::ParserError& error) const;
  bool UsesName(const std::string& name) const { return used_names_.count(name) != 0; }
  void DefineOnDemandDefaults();
  const mup::IValue& EvaluateItem();
  bool BoundSlotsAreCurrent() const;
  void BindCurrentSlots();
  const mup::IValue& EvaluateOverConstants();
  void UnbindEngine();
  void SetMainObjectVariables(const AWS_S3_Object& object);
  void SetExpiryVariables(const std::string& header_value, const std::string& prefix);
  void SetHeaderObjectVariables(const AWS_S3_Object& object);
  void SetMetadataVariables(const AWS_S3_Object& object);
  void SetAclVariables(const AWS_S3_Object& object);
  std::string FileDigestText(const std::string& path, bool compute, uint64_t part_size,
                             bool& failed) const;
};

class CParserS3 : public CParserS3base {
 public:
  CParserS3() = default;
  ~CParserS3() override = default;
  CParserS3(const CParserS3&) = default;
  CParserS3& operator=(const CParserS3&) = default;
};

// "message (Error Code: n)" of an engine error; a hint goes before the code:
// "message hint (Error Code: n)".
std::string EngineErrorText(const mup::ParserError& error, const std::string& hint = {});

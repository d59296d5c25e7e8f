/*
 * Binds values to the variables a compiled condition reads, and lists what it read. Each name the
 * condition uses has a Slot in slots_. AssignSlot stamps the slot with the current item_, so
 * ListVariables shows only values set for the present item. PlanSlots maps the fixed object, date
 * and age tables to slots once per condition, so the Set*Variables methods fill only those. With
 * define_all_ set, the plans are bypassed and names without a slot become engine constants. Names
 * the engine refuses are collected in refused_variables_ as "; "-separated text.
 */
#include <muparserx/mpError.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <iterator>

#include "conditions/date_fields.hpp"
#include "conditions/engine_int_value.hpp"
#include "conditions/expression_scanner.hpp"
#include "conditions/header_variable_names.hpp"
#include "conditions/parser_s3.hpp"
#include "conditions/variable_tables.hpp"
#include "foundation/time_texts.hpp"

namespace pt = boost::posix_time;

namespace {

// Timestamps are shown as the local time they stand for.
std::string VariableValueText(const std::string& name, const mup::IValue& value) {
  // An integer whose name contains "timestamp" is treated as seconds since 1970 UTC. For example,
  // 86400 becomes one day after the epoch and is shown in local time.
  if (name.find("timestamp") != std::string::npos && value.GetType() == 'i') {
    static const pt::ptime epoch(boost::gregorian::date(1970, 1, 1));
    return PTimeUTC_2_LocalString(epoch + pt::seconds(value.GetInteger()));
  }
  return value.ToString();
}

// field is a position in kDateFieldNames; the timestamp, and any index past the listed cases,
// falls to default.
mup::Value DateFieldValue(const DateFields& fields, std::size_t field) {
  switch (field) {
    case kDateText:
      return mup::Value(fields.date);
    case kYear:
      return IntValue(fields.year);
    case kMonth:
      return IntValue(fields.month);
    case kDay:
      return IntValue(fields.day);
    case kDayOfWeek:
      return IntValue(fields.dayofweek);
    case kDayOfYear:
      return IntValue(fields.dayofyear);
    case kEndOfMonth:
      return mup::Value(fields.endofmonth);
    case kWeekNumber:
      return IntValue(fields.weeknumber);
    case kHour:
      return IntValue(fields.hour);
    case kMinute:
      return IntValue(fields.minute);
    case kSecond:
      return IntValue(fields.second);
    case kTimeText:
      return mup::Value(fields.time);
    default:
      return IntValue(fields.timestamp);
  }
}

int64_t AgeFieldValue(const AgeFields& ages, std::size_t field) {
  // The order is months, days, hours, mins, secs, indexed by position in kAgeFieldNames, so field
  // must be below 5.
  const int64_t values[] = {ages.months, ages.days, ages.hours, ages.mins, ages.secs};
  return values[field];
}

}  // namespace

CParserS3base::Slot* CParserS3base::FindSlot(const std::string& name) {
  const auto found = slots_.find(name);
  // The plans keep the pointers returned here, so a slots_ entry must stay in place as long as a
  // plan refers to it.
  return found == slots_.end() ? nullptr : &found->second;
}

void CParserS3base::AssignSlot(Slot& slot, const mup::Value& value) {
  slot.value = value;
  // The item stamp is what lets ListVariables skip values left over from an earlier item.
  slot.item = item_;
}

void CParserS3base::RecordRefusedName(const std::string& name, const mup::ParserError& error) {
  // Each refusal is appended, separated by "; ", so one call can report several names.
  if (!refused_variables_.empty()) refused_variables_ += "; ";
  refused_variables_ += "Variable \"" + name + "\" not set: " + EngineErrorText(error);
}

// A name the condition never reads changes nothing the engine computes;
// only whether the engine would take it is asked, once per name, so that a
// refused name reads as it always did.
bool CParserS3base::CheckUnusedName(const std::string& name, const mup::Value& value) {
  // Only accepted names are cached, so a refused name is probed and recorded again on every call.
  if (accepted_names_.count(name) != 0) return true;
  try {
    UnbindEngine();
    DefineConst(name, value);
    // The constant is removed at once, so the probe leaves the engine's constants as they were.
    RemoveConst(name);
    accepted_names_.insert(name);
    return true;
  } catch (const mup::ParserError& error) {
    RecordRefusedName(name, error);
    return false;
  }
}

// With every variable wanted, a name the condition does not read becomes an
// engine constant that can be read back by name; the condition is bound
// again before it is next evaluated.
bool CParserS3base::DefineEngineConstant(const std::string& name, const mup::Value& value) {
  try {
    if (engine_bound_) UnbindEngine();
    // Removing first lets a constant from an earlier item be replaced with this item's value.
    if (IsConstDefined(name)) RemoveConst(name);
    DefineConst(name, value);
    return true;
  } catch (const mup::ParserError& error) {
    RecordRefusedName(name, error);
    return false;
  }
}

// Resolution order: the condition's own slot, then an engine constant when everything is wanted,
// otherwise only a check that the engine would take the name. Returns false only when the engine
// refuses it.
bool CParserS3base::DefineVariable(const std::string& name, const mup::Value& value) {
  if (Slot* slot = FindSlot(name)) {
    AssignSlot(*slot, value);
    return true;
  }
  if (define_all_) return DefineEngineConstant(name, value);
  return CheckUnusedName(name, value);
}

bool CParserS3base::SetIntVariable(const std::string& name, int64_t value) {
  return DefineVariable(name, IntValue(value));
}

bool CParserS3base::SetStringVariable(const std::string& name, const std::string& value) {
  return DefineVariable(name, mup::Value(value));
}

bool CParserS3base::SetBoolVariable(const std::string& name, bool value) {
  return DefineVariable(name, mup::Value(value));
}

bool CParserS3base::Wanted(const std::string& name) const {
  return define_all_ || UsesName(name);
}

void CParserS3base::DefineIntIfWanted(const std::string& name, int64_t value) {
  if (Wanted(name)) SetIntVariable(name, value);
}

void CParserS3base::DefineStringIfWanted(const std::string& name, const std::string& value) {
  if (Wanted(name)) SetStringVariable(name, value);
}

void CParserS3base::DefineBoolIfWanted(const std::string& name, bool value) {
  if (Wanted(name)) SetBoolVariable(name, value);
}

// Which entries of the fixed tables the condition reads, worked out once per
// condition so that an item computes nothing else.
void CParserS3base::PlanSlots() {
  // Clearing drops pointers from the previous condition's slots before rebuilding.
  object_plan_.clear();
  date_plans_.clear();
  age_plans_.clear();
  for (std::size_t i = 0; i < std::size(kObjectVariableNames); ++i) {
    if (Slot* slot = FindSlot(kObjectVariableNames[i])) object_plan_.emplace_back(i, slot);
  }
  for (const char* prefix : kDatePrefixes) {
    // operator[] creates a plan even when no field matches. An empty plan tells SetDateVariables
    // the condition reads none of that prefix, so it returns without computing anything.
    SlotPlan& plan = date_plans_[prefix];
    for (std::size_t i = 0; i < std::size(kDateFieldNames); ++i) {
      if (Slot* slot = FindSlot(std::string(prefix) + kDateFieldNames[i]))
        plan.emplace_back(i, slot);
    }
  }
  for (const char* prefix : kAgeNamePrefixes) {
    SlotPlan& plan = age_plans_[prefix];
    for (std::size_t i = 0; i < std::size(kAgeFieldNames); ++i) {
      if (Slot* slot = FindSlot(std::string(prefix) + kAgeFieldNames[i]))
        plan.emplace_back(i, slot);
    }
  }
}

const CParserS3base::SlotPlan* CParserS3base::PlanFor(const std::map<std::string, SlotPlan>& plans,
                                                      const std::string& prefix) const {
  // A null plan, returned under define_all_ or for an unknown prefix, sends callers down the
  // name-by-name path.
  if (define_all_) return nullptr;
  const auto found = plans.find(prefix);
  return found == plans.end() ? nullptr : &found->second;
}

void CParserS3base::SetDateVariables(const std::string& prefix, std::optional<pt::ptime> time) {
  const SlotPlan* plan = PlanFor(date_plans_, prefix);
  if (plan != nullptr && plan->empty()) return;
  // No time given means the current local time.
  const DateFields fields = DateFieldsOf(time ? *time : pt::second_clock::local_time());
  if (plan != nullptr) {
    for (const auto& [field, slot] : *plan) AssignSlot(*slot, DateFieldValue(fields, field));
    return;
  }
  // Name-by-name path: each name is checked with Wanted, so every name is defined when define_all_
  // is true.
  for (std::size_t i = 0; i < std::size(kDateFieldNames); ++i) {
    const std::string name = prefix + kDateFieldNames[i];
    if (Wanted(name)) DefineVariable(name, DateFieldValue(fields, i));
  }
}

void CParserS3base::SetAgeVariables(const std::string& prefix, const pt::ptime& time, bool future,
                                    bool age_names) {
  // For example, prefix "s3_" with age_names gives "s3_age_", and "expiry_" without it stays
  // "expiry_". The age plans are keyed by this combined text.
  const std::string names = prefix + (age_names ? "age_" : "");
  const SlotPlan* plan = PlanFor(age_plans_, names);
  if (plan != nullptr && plan->empty()) return;
  // Ages are measured against the current UTC time, and future selects counting toward a later
  // time.
  const AgeFields ages = AgeFieldsOf(time, pt::second_clock::universal_time(), future);
  if (plan != nullptr) {
    for (const auto& [field, slot] : *plan) AssignSlot(*slot, IntValue(AgeFieldValue(ages, field)));
    return;
  }
  for (std::size_t i = 0; i < std::size(kAgeFieldNames); ++i) {
    DefineIntIfWanted(names + kAgeFieldNames[i], AgeFieldValue(ages, i));
  }
}

std::string CParserS3base::ListVariables() const {
  std::string text;
  std::set<std::string> listed;
  // Names are listed in order of first appearance in the compiled text, each once. Only names
  // whose slot was set for the current item are included.
  for (const ExpressionPiece& piece : ScanExpression(compiled_text_)) {
    if (piece.kind != ExpressionPieceKind::kName) continue;
    const std::string name = compiled_text_.substr(piece.start, piece.length);
    const auto slot = slots_.find(name);
    if (slot == slots_.end() || slot->second.item != item_ || !listed.insert(name).second) {
      continue;
    }
    if (!text.empty()) text += "; ";
    text += name + " = " + VariableValueText(name, slot->second.value);
  }
  return text;
}

std::string CParserS3base::GetVariablesText() const {
  // The listed names are turned into header names, and an empty result becomes the fixed message.
  const std::string text = VariableToHeaderNames(ListVariables());
  return text.empty() ? "No constants found in expression." : text;
}

#include <muparserx/mpError.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "conditions/date_fields.hpp"
#include "conditions/expression_scanner.hpp"
#include "conditions/header_variable_names.hpp"
#include "conditions/parser_s3.hpp"
#include "foundation/time_texts.hpp"

namespace pt = boost::posix_time;

namespace {

// Timestamps are shown as the local time they stand for.
std::string VariableValueText(const std::string& name, const mup::IValue& value) {
  if (name.find("timestamp") != std::string::npos && value.GetType() == 'i') {
    static const pt::ptime epoch(boost::gregorian::date(1970, 1, 1));
    return PTimeUTC_2_LocalString(epoch + pt::seconds(value.GetInteger()));
  }
  return value.ToString();
}

}  // namespace

bool CParserS3base::DefineVariable(const std::string& name, const mup::Value& value) {
  try {
    if (IsConstDefined(name)) RemoveConst(name);
    DefineConst(name, value);
    return true;
  } catch (const mup::ParserError& error) {
    if (!refused_variables_.empty()) refused_variables_ += "; ";
    refused_variables_ += "Variable \"" + name + "\" not set: " + EngineErrorText(error);
    return false;
  }
}

bool CParserS3base::SetIntVariable(const std::string& name, int64_t value) {
  return DefineVariable(name, mup::Value(static_cast<mup::int_type>(value)));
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

bool CParserS3base::GroupWanted(const std::string& prefix) const {
  if (define_all_) return true;
  for (const std::string& name : used_names_) {
    if (boost::algorithm::starts_with(name, prefix)) return true;
  }
  return false;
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

void CParserS3base::SetDateVariables(const std::string& prefix, std::optional<pt::ptime> time) {
  if (!GroupWanted(prefix)) return;
  const DateFields fields = DateFieldsOf(time ? *time : pt::second_clock::local_time());
  DefineStringIfWanted(prefix + "date", fields.date);
  DefineIntIfWanted(prefix + "year", fields.year);
  DefineIntIfWanted(prefix + "month", fields.month);
  DefineIntIfWanted(prefix + "day", fields.day);
  DefineIntIfWanted(prefix + "dayofweek", fields.dayofweek);
  DefineIntIfWanted(prefix + "dayofyear", fields.dayofyear);
  DefineStringIfWanted(prefix + "endofmonth", fields.endofmonth);
  DefineIntIfWanted(prefix + "weeknumber", fields.weeknumber);
  DefineIntIfWanted(prefix + "hour", fields.hour);
  DefineIntIfWanted(prefix + "minute", fields.minute);
  DefineIntIfWanted(prefix + "second", fields.second);
  DefineStringIfWanted(prefix + "time", fields.time);
  DefineIntIfWanted(prefix + "timestamp", fields.timestamp);
}

void CParserS3base::SetAgeVariables(const std::string& prefix, const pt::ptime& time, bool future,
                                    bool age_names) {
  if (!GroupWanted(prefix)) return;
  const AgeFields ages = AgeFieldsOf(time, pt::second_clock::universal_time(), future);
  const std::string names = prefix + (age_names ? "age_" : "");
  DefineIntIfWanted(names + "months", ages.months);
  DefineIntIfWanted(names + "days", ages.days);
  DefineIntIfWanted(names + "hours", ages.hours);
  DefineIntIfWanted(names + "mins", ages.mins);
  DefineIntIfWanted(names + "secs", ages.secs);
}

std::string CParserS3base::ListVariables() const {
  std::string text;
  std::set<std::string> listed;
  const mup::val_maptype& constants = GetConst();
  for (const ExpressionPiece& piece : ScanExpression(compiled_text_)) {
    if (piece.kind != ExpressionPieceKind::kName) continue;
    const std::string name = compiled_text_.substr(piece.start, piece.length);
    const auto constant = constants.find(name);
    if (constant == constants.end() || !listed.insert(name).second) continue;
    if (!text.empty()) text += "; ";
    text += name + " = " + VariableValueText(name, *constant->second->AsIValue());
  }
  return text;
}

std::string CParserS3base::GetVariablesText() const {
  const std::string text = VariableToHeaderNames(ListVariables());
  return text.empty() ? "No constants found in expression." : text;
}

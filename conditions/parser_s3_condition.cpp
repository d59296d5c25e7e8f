#include <muparserx/mpError.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <map>
#include <set>
#include <stdexcept>

#include "conditions/condition_error_words.hpp"
#include "conditions/condition_guide.hpp"
#include "conditions/condition_hints.hpp"
#include "conditions/expression_scanner.hpp"
#include "conditions/header_variable_names.hpp"
#include "conditions/number_units.hpp"
#include "conditions/package_s3.hpp"
#include "conditions/parser_s3.hpp"
#include "conditions/pattern_matching.hpp"
#include "conditions/pattern_operands.hpp"
#include "conditions/value_text.hpp"
#include "foundation/text_helpers.hpp"
#include "foundation/unicode.hpp"

namespace {

const char kNotBoolean[] = "Expression does not evaluate to 'true' or 'false'";
constexpr std::size_t kMaxErrorCharacters = 250;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return boost::algorithm::istarts_with(text, prefix);
}

bool IsExpiryName(const std::string& name) {
  return StartsWithNoCase(name, "restore_expiry_") || StartsWithNoCase(name, "expiry_");
}

bool IsExpiryTextName(const std::string& name) {
  return boost::algorithm::iends_with(name, "expiry_date") ||
         boost::algorithm::iends_with(name, "expiry_endofmonth") ||
         boost::algorithm::iends_with(name, "expiry_time");
}

std::vector<std::string> NamesOf(const std::vector<VariableHelp>& rows) {
  std::vector<std::string> names;
  names.reserve(rows.size());
  for (const VariableHelp& row : rows) names.push_back(row.name);
  return names;
}

// The names of the variables of local files or of S3 objects.
const std::vector<std::string>& VariableNames(bool local_files) {
  static const std::vector<std::string> files = NamesOf(LocalFileConditionVariables());
  static const std::vector<std::string> objects = NamesOf(ObjectConditionVariables());
  return local_files ? files : objects;
}

// The operators that are words, which may follow a number after a blank.
std::set<std::string> OperatorWords(const std::map<std::string, int>& operators) {
  std::set<std::string> words;
  for (const auto& [identifier, precedence] : operators) {
    if (!identifier.empty() && identifier.front() >= 'a' && identifier.front() <= 'z') {
      words.insert(identifier);
    }
  }
  return words;
}

// Lower case with header names as variables; literals, brace lists and the
// unit letters after numbers keep the text the user wrote. An error text
// when letters after a number are no unit.
std::string CompiledForm(const std::string& condition, const std::set<std::string>& operator_words,
                         std::string& error) {
  std::string compiled = HeaderToVariableNames(LowerAscii(condition));
  error = KeepUnitLetters(condition, compiled, operator_words);
  for (const ExpressionPiece& piece : ScanExpression(compiled)) {
    if (piece.kind == ExpressionPieceKind::kLiteral ||
        piece.kind == ExpressionPieceKind::kBraceList) {
      compiled.replace(piece.start, piece.length, condition, piece.start, piece.length);
    }
  }
  return compiled;
}

// Indexing ("[") and the assignment operators read a variable otherwise
// than the constant a name stands for: such conditions always compile over
// constants.
bool ReadsDifferentlyOnVariables(const std::string& text) {
  std::string outside = text;
  for (const ExpressionPiece& piece : ScanExpression(text)) {
    if (piece.kind == ExpressionPieceKind::kLiteral ||
        piece.kind == ExpressionPieceKind::kBraceList) {
      outside.replace(piece.start, piece.length, piece.length, ' ');
    }
  }
  for (const char* sign : {"[", "+=", "-=", "*=", "/="}) {
    if (outside.find(sign) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::string EngineErrorText(const mup::ParserError& error, const std::string& hint) {
  return WordedEngineMessage(error) + (hint.empty() ? "" : " " + hint) +
         " (Error Code: " + std::to_string(error.GetCode()) + ")";
}

// The engine's error with what it lacks for the user to act on: what to
// write for a "not", or the variables an unknown word may have meant among
// those the current item has.
std::string CParserS3base::ErrorTextWithHint(const mup::ParserError& error) const {
  std::string hint = NoNotHint(compiled_text_);
  if (hint.empty() && error.GetCode() == mup::ecUNASSIGNABLE_TOKEN) {
    std::vector<std::string> names;
    for (const bool local_files : {true, false}) {
      if (local_files ? !file_variables_given_ : !object_variables_given_) continue;
      const std::vector<std::string>& group = VariableNames(local_files);
      names.insert(names.end(), group.begin(), group.end());
    }
    hint = DidYouMean(error.GetToken(), names);
  }
  return EngineErrorText(error, hint);
}

CParserS3base::CParserS3base() {
  AddPackage(PackageS3::Instance());
  // The engine's own constants (pi, e) would vanish with the first reset;
  // none exist from the start, so every item sees the same names.
  ClearConst();
}

// A copy holds its own values: the engine's variables of the source point
// into the source's slots, so the copy compiles again over its own.
CParserS3base::CParserS3base(const CParserS3base& other)
    : mup::LanguageParserX(other), ConditionEvaluatorFields(other) {
  UnbindEngine();
  PlanSlots();
}

CParserS3base& CParserS3base::operator=(const CParserS3base& other) {
  if (this == &other) return *this;
  mup::LanguageParserX::operator=(other);
  ConditionEvaluatorFields::operator=(other);
  UnbindEngine();
  PlanSlots();
  return *this;
}

CParserS3base::~CParserS3base() {
  // The engine's variables point into the slots, which go first.
  ClearVar();
}

bool CParserS3base::SetCondition(const std::string& condition) {
  UnbindEngine();
  slots_.clear();
  on_demand_defaults_.clear();
  used_names_.clear();
  last_error_.clear();
  compile_error_.clear();
  compile_failed_ = false;
  object_variables_given_ = file_variables_given_ = false;
  needs_extra_data_ = uses_metadata_ = uses_acl_ = uses_expiry_ = false;
  condition_text_ = boost::algorithm::trim_copy(condition);
  if (condition_text_.empty()) condition_text_ = "true";
  const std::map<std::string, int> operators = OperatorPrecedences();
  std::string unit_error;
  compiled_text_ = CompiledForm(condition_text_, OperatorWords(operators), unit_error);
  engine_text_ = ChoosePatternOperands(RewriteForEngine(compiled_text_), operators);
  constants_only_ = ReadsDifferentlyOnVariables(engine_text_);
  try {
    if (!unit_error.empty()) throw std::invalid_argument(unit_error);
    TakeUsedNames();
    for (const std::string& name : used_names_) slots_[name];
    PlanSlots();
    ++item_;
    ScanOnDemandVariables();
    return true;
  } catch (const mup::ParserError& error) {
    compile_error_ = ErrorTextWithHint(error);
  } catch (const std::exception& error) {
    compile_error_ = error.what();
  }
  slots_.clear();
  PlanSlots();
  condition_text_.clear();
  compiled_text_.clear();
  engine_text_.clear();
  compile_failed_ = true;
  last_error_ = compile_error_;
  return false;
}

void CParserS3base::TakeUsedNames() {
  SetRewrittenExpr(engine_text_);
  used_names_.clear();
  for (const auto& entry : GetExprVar()) used_names_.insert(entry.first);
}

void CParserS3base::ScanOnDemandVariables() {
  uses_metadata_ = uses_acl_ = uses_expiry_ = false;
  on_demand_defaults_.clear();
  for (const std::string& name : used_names_) {
    if (StartsWithNoCase(name, "x_amz_meta_")) {
      on_demand_defaults_.emplace_back(name, mup::Value(std::string()));
      uses_metadata_ = true;
    } else if (StartsWithNoCase(name, "s3_acl_")) {
      on_demand_defaults_.emplace_back(name, mup::Value(std::string()));
      uses_acl_ = true;
    } else if (IsExpiryName(name)) {
      on_demand_defaults_.emplace_back(
          name, IsExpiryTextName(name) ? mup::Value(std::string()) : mup::Value(mup::int_type{0}));
      uses_expiry_ = true;
    } else if (boost::algorithm::iequals(name, "s3_acl")) {
      // The grants' text needs the access-control list as much as its parts.
      uses_acl_ = true;
    }
  }
  needs_extra_data_ = uses_metadata_ || uses_acl_ || uses_expiry_;
  DefineOnDemandDefaults();
}

// Names of on-demand groups that an item cannot fill still evaluate.
void CParserS3base::DefineOnDemandDefaults() {
  for (const auto& [name, value] : on_demand_defaults_) DefineVariable(name, value);
}

void CParserS3base::ResetVariables() {
  object_variables_given_ = file_variables_given_ = false;
  if (compile_failed_ || engine_text_.empty()) return;
  ++item_;
  DefineOnDemandDefaults();
}

void CParserS3base::UnbindEngine() {
  ClearVar();
  ClearConst();
  for (auto& [name, slot] : slots_) slot.bound = false;
  engine_bound_ = false;
}

bool CParserS3base::BoundSlotsAreCurrent() const {
  if (!engine_bound_) return false;
  for (const auto& [name, slot] : slots_) {
    if (slot.bound != (slot.item == item_)) return false;
  }
  return true;
}

// Binds the names that have a value for this item; the engine compiles
// again on its next evaluation.
void CParserS3base::BindCurrentSlots() {
  UnbindEngine();
  for (auto& [name, slot] : slots_) {
    if (slot.item != item_) continue;
    DefineVar(name, mup::Variable(&slot.value));
    slot.bound = true;
  }
  SetRewrittenExpr(engine_text_);
  engine_bound_ = true;
}

// The reference reading: the item's values as constants of a fresh
// compilation, as the engine reads a condition written with them.
const mup::IValue& CParserS3base::EvaluateOverConstants() {
  UnbindEngine();
  for (const auto& [name, slot] : slots_) {
    if (slot.item == item_) DefineConst(name, slot.value);
  }
  SetRewrittenExpr(engine_text_);
  return Eval();
}

// Evaluates over the bound variables, compiled once for as long as the same
// names have values. Whatever does not simply give a value there (an engine
// error, a match that cannot be decided) is read again over constants, so
// that every result and message is the reference one.
const mup::IValue& CParserS3base::EvaluateItem() {
  if (!constants_only_) {
    try {
      if (!BoundSlotsAreCurrent()) BindCurrentSlots();
      return Eval();
    } catch (...) {
      // Read again below.
    }
  }
  return EvaluateOverConstants();
}

bool CParserS3base::EvaluateCondition(bool& value) {
  last_error_.clear();
  value = false;
  if (compile_failed_) {
    last_error_ = compile_error_;
    return false;
  }
  if (engine_text_.empty()) {
    value = true;
    return true;
  }
  try {
    const mup::IValue& result = EvaluateItem();
    if (result.GetType() == 'b') {
      value = result.GetBool();
      return true;
    }
    last_error_ = kNotBoolean;
  } catch (const UndecidableMatch&) {
    // A name the regex engine cannot decide is selected by no condition,
    // whichever side of it the match is on ("= false" included).
    value = false;
    return true;
  } catch (const mup::ParserError& error) {
    last_error_ = ErrorTextWithHint(error);
  } catch (const std::exception& error) {
    last_error_ = error.what();
  }
  return false;
}

bool CParserS3base::EvaluateToText(std::string& text) {
  last_error_.clear();
  text.clear();
  if (compile_failed_) {
    last_error_ = compile_error_;
    return false;
  }
  if (engine_text_.empty()) return true;
  try {
    const mup::IValue& result = EvaluateItem();
    // Arrays and complex numbers have no text here.
    if (result.GetType() != 'm' && result.GetType() != 'c') text = ValueToText(result);
    return true;
  } catch (const mup::ParserError& error) {
    last_error_ = ErrorTextWithHint(error);
  } catch (const std::exception& error) {
    last_error_ = error.what();
  }
  return false;
}

bool CParserS3base::UsesHeaderVariables() const {
  static const char* const kHeaderNames[] = {"cache_control",
                                             "s3_object_max_age",
                                             "content_type",
                                             "x_amz_server_side_encryption",
                                             "x_amz_website_redirect_location",
                                             "x_amz_expiration",
                                             "s3_object_expires",
                                             "x_amz_version_id",
                                             "x_amz_restore",
                                             "restore_ongoing_request",
                                             "glacier_restored"};
  if (uses_metadata_ || uses_expiry_) return true;
  for (const char* name : kHeaderNames) {
    if (UsesName(name)) return true;
  }
  return false;
}

bool CParserS3base::UsesAclVariables() const {
  return uses_acl_;
}

bool CParserS3base::UsesS3Variables() const {
  if (UsesHeaderVariables() || UsesAclVariables()) return true;
  for (const std::string& name : used_names_) {
    if (StartsWithNoCase(name, "s3_")) return true;
  }
  return false;
}

std::string CParserS3base::GetLastErrorText() const {
  std::wstring text = UTF8ToWide(last_error_);
  if (text.size() > kMaxErrorCharacters) text = text.substr(0, kMaxErrorCharacters) + L"...";
  return VariableToHeaderNames(WideToUTF8(text));
}

/*
 * Connects listings to the condition evaluator. InstallConditionEngine registers a factory that
 * gives each listing its own evaluator wrapping one CParserS3. Compile sets the condition once.
 * Evaluate then runs per object: it resets the variables, sets the object's variables and
 * evaluates. Engine and standard exceptions become error text and never leave the adapter.
 */
#include "conditions/listing_condition_adapter.hpp"

#include <muparserx/mpError.h>

#include "conditions/parser_s3.hpp"
#include "s3client/listing_condition.hpp"

namespace {

// Fails closed: an object whose variables cannot be set or whose condition
// cannot be evaluated is an error for the listing to exclude and report,
// never kept.
class ListingConditionEvaluator : public IListingCondition {
 public:
  bool Compile(const std::string& condition, std::string& error_text) override {
    try {
      // SetCondition reports its own failures by returning false; the catches cover anything
      // thrown on the way.
      if (parser_.SetCondition(condition)) return true;
      error_text = parser_.GetLastErrorText();
    } catch (const mup::ParserError& error) {
      error_text = EngineErrorText(error);
    } catch (const std::exception& error) {
      error_text = error.what();
    }
    return false;
  }

  bool UsesHeaderVariables() const override { return parser_.UsesHeaderVariables(); }
  bool UsesAclVariables() const override { return parser_.UsesAclVariables(); }

  Verdict Evaluate(const AWS_S3_Object& object, std::string& error_text) override {
    try {
      // Resetting first means a variable of the previous object is never read for this one.
      parser_.ResetVariables();
      // With all set to false, only the variables the condition uses are defined; on failure the
      // setter has already written error_text.
      if (!parser_.SetS3ObjectVariables(object, &error_text, false)) return Verdict::kError;
      bool keep = false;
      if (!parser_.EvaluateCondition(keep)) {
        error_text = parser_.GetLastErrorText();
        return Verdict::kError;
      }
      return keep ? Verdict::kKeep : Verdict::kExclude;
    } catch (const mup::ParserError& error) {
      error_text = EngineErrorText(error);
    } catch (const std::exception& error) {
      error_text = error.what();
    }
    return Verdict::kError;
  }

 private:
  CParserS3 parser_;
};

std::unique_ptr<IListingCondition> MakeListingConditionEvaluator() {
  return std::make_unique<ListingConditionEvaluator>();
}

}  // namespace

void InstallConditionEngine() {
  SetListingConditionFactory(&MakeListingConditionEvaluator);
}

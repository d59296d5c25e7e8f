#pragma once
#include <memory>
#include <string>

class AWS_S3_Object;

// A compiled condition that a listing evaluates for each listed object.
// The S3 client cannot depend on the condition language, so the program
// fills the factory slot at start-up with the real evaluator (unit tests
// install a fake). A listing given a non-empty condition while the slot is
// empty fails; a condition is never silently ignored.
class IListingCondition {
 public:
  enum class Verdict { kKeep, kExclude, kError };

  virtual ~IListingCondition() = default;

  // Compiles the UTF-8 condition text; false with the error text when it
  // does not compile.
  virtual bool Compile(const std::string& condition, std::string& error_text) = 0;
  // The object's headers (HEAD) must be fetched before evaluating.
  virtual bool UsesHeaderVariables() const = 0;
  // The object's access-control list must be fetched before evaluating.
  virtual bool UsesAclVariables() const = 0;
  // Sets the object's variables and evaluates the compiled condition.
  // kError (with the text) when a variable cannot be set or the result is
  // not a boolean: the caller excludes the object and reports it.
  virtual Verdict Evaluate(const AWS_S3_Object& object, std::string& error_text) = 0;
};

using ListingConditionFactory = std::unique_ptr<IListingCondition> (*)();

// Installs the factory (null removes it). Called once at start-up, before
// any listing runs.
void SetListingConditionFactory(ListingConditionFactory factory);
// A new evaluator from the installed factory, or null when none is installed.
std::unique_ptr<IListingCondition> MakeListingCondition();

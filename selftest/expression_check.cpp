/*
 * Compares the five results of one expression with an expected value and prints each disagreement.
 * CompareExpressionResults first requires all five slots to share one type code. It then picks a
 * comparison by that code: exact equality for b, i and s, a relative tolerance for f and for each
 * part of c, and agreement element by element for m. It returns 1 for an error and 0 otherwise, so
 * callers can sum errors for PrintSuiteResult.
 */
#include "selftest/expression_check.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/console_print.hpp"

namespace {

bool WithinRelative(double expected, double result, double scale) {
  // Example: scale 1000 allows a difference of 1e-4; scale 0 still allows 1e-15.
  return std::fabs(expected - result) <= std::max(std::fabs(scale) * 1e-7, 1e-15);
}

bool AllEqual(const mup::Value& expected, const mup::Value (&slots)[5]) {
  return std::all_of(std::begin(slots), std::end(slots),
                     [&](const mup::Value& slot) { return expected == slot; });
}

bool AllNear(const mup::Value& expected, const mup::Value (&slots)[5]) {
  return std::all_of(std::begin(slots), std::end(slots), [&](const mup::Value& slot) {
    // The tolerance is 0.0001 of the slot's value, so a slot of 100 accepts 100.005 but a slot of
    // 0 needs exact equality.
    return std::fabs(expected.GetFloat() - slot.GetFloat()) <= std::fabs(slot.GetFloat()) * 0.0001;
  });
}

bool AllNearComplex(const mup::Value& expected, const mup::Value (&slots)[5]) {
  return std::all_of(std::begin(slots), std::end(slots), [&](const mup::Value& slot) {
    return WithinRelative(expected.GetFloat(), slot.GetFloat(), slot.GetFloat()) &&
           WithinRelative(expected.GetImag(), slot.GetImag(), slot.GetImag());
  });
}

bool AllAgree(const mup::Value& expected, const mup::Value (&slots)[5]) {
  return std::all_of(std::begin(slots), std::end(slots),
                     [&](const mup::Value& slot) { return ExpressionValuesAgree(expected, slot); });
}

std::string Joined(const mup::Value (&slots)[5], bool type_codes) {
  std::string text;
  for (int i = 0; i < 5; ++i) {
    if (i > 0) text += ", ";
    // Type codes are one character each, giving for example "f, f, i, f, f".
    text += type_codes ? std::string(1, slots[i].GetType()) : slots[i].ToString();
  }
  return text;
}

}  // namespace

int32_t& ExpressionCounter() {
  static int32_t counter = 0;
  return counter;
}

void PrintExpressionFailure(const std::string& expression, const std::string& message) {
  platform::ConsolePrintf("\n  %S : %S", expression.c_str(), message.c_str());
}

int CompareExpressionResults(const std::string& expression, const mup::Value& expected, bool pass,
                             const mup::Value (&slots)[5]) {
  const char type = slots[0].GetType();
  for (const mup::Value& slot : slots) {
    if (slot.GetType() != type) {
      PrintExpressionFailure(expression, " inconsistent result type (" + Joined(slots, true) + ")");
      // A mixed type is an error before any value is compared.
      return 1;
    }
  }
  bool agree = false;
  switch (type) {
    case 'b':
    case 'i':
    case 's':
      agree = AllEqual(expected, slots);
      break;
    case 'f':
      agree = AllNear(expected, slots);
      break;
    case 'c':
      agree = AllNearComplex(expected, slots);
      break;
    case 'm':
      agree = AllAgree(expected, slots);
      break;
    default:
      // A type code outside the six handled ends the run of checks with an exception rather than a
      // counted error.
      throw std::runtime_error("Parser return value has an unexpected typecode.");
  }
  // pass false means the results are expected to disagree, so all five agreeing is then the error.
  if (agree == pass) return 0;
  PrintExpressionFailure(expression, "(at least one incorrect result " + Joined(slots, false) +
                                         "; expected=" + expected.ToString() + ")");
  return 1;
}

bool ExpressionValuesAgree(const mup::IValue& expected, const mup::IValue& result) {
  if (expected.GetType() != result.GetType() || expected.GetRows() != result.GetRows()) {
    return false;
  }
  if (!expected.IsMatrix()) {
    // Non-matrix values compare only their float parts, scaled by the expected value.
    return WithinRelative(expected.GetFloat(), result.GetFloat(), expected.GetFloat());
  }
  for (int row = 0; row < expected.GetRows(); ++row) {
    // Each row's column 0 is compared recursively, so nested values are checked the same way.
    if (!ExpressionValuesAgree(expected.GetArray().At(row, 0), result.GetArray().At(row, 0)))
      return false;
  }
  return true;
}

void PrintSuiteResult(int errors) {
  if (errors == 0) {
    platform::ConsolePrintf("passed\n");
  } else {
    // A nonzero count is printed on a new line, after any failure lines.
    platform::ConsolePrintf("\n  failed with %d errors\n", errors);
  }
}

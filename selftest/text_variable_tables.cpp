#include "selftest/text_variable_tables.hpp"

#include "shell/text_variables.hpp"

// One case per line: every case reports its own line when a check fails.
// clang-format off
namespace {

constexpr const char* kAllParts = "<*year*><*month*><*day*>T<*hour*><*minute*><*second*>";

using T = CaseTime;
using R = CaseResult;
using E = CaseError;

const TextVariableCase kCases[] = {
  {T::kIsoText, "20020131T230959", kAllParts, PSFC_OK, R::kTimeText, nullptr, E::kNotChecked, __LINE__},
  {T::kIsoText, "20020131T230959", "<*Year*><*month*><*DAY*>T<*HOUR*><*MinutE*><*Second*>", PSFC_OK, R::kTimeText, nullptr, E::kNotChecked, __LINE__},
  {T::kIsoText, "19300101T030905", kAllParts, PSFC_OK, R::kTimeText, nullptr, E::kNotChecked, __LINE__},
  {T::kIsoText, "19001231T121001", kAllParts, PSFC_OK, R::kTimeText, nullptr, E::kNotChecked, __LINE__},
  {T::kIsoText, "29000101T030905", kAllParts, PSFC_OK, R::kTimeText, nullptr, E::kNotChecked, __LINE__},
  {T::kNow, nullptr, "<*time*>", PSFC_OK, R::kIsoOfTime, nullptr, E::kNotChecked, __LINE__},
  {T::kIsoText, "20130531T230959", "<*time*>", PSFC_OK, R::kIsoOfTime, nullptr, E::kNotChecked, __LINE__},
  {T::kIsoText, "20130531T230959", "<*date*>", PSFC_OK, R::kText, "20130531", E::kNotChecked, __LINE__},
  {T::kIsoText, "20130531T230959", "<*dayofweek*>", PSFC_OK, R::kText, "5", E::kNotChecked, __LINE__},
  {T::kIsoText, "20130531T230959", "<*dayofyear*>", PSFC_OK, R::kText, "151", E::kNotChecked, __LINE__},
  {T::kIsoText, "20130531T230959", "<*weeknumber*>", PSFC_OK, R::kText, "22", E::kNotChecked, __LINE__},
  {T::kIsoText, "20130109T230959", "<*dayofweek*>", PSFC_OK, R::kText, "3", E::kNotChecked, __LINE__},
  {T::kIsoText, "20130109T230959", "<*dayofyear*>", PSFC_OK, R::kText, "009", E::kNotChecked, __LINE__},
  {T::kIsoText, "20130109T230959", "<*weeknumber*>", PSFC_OK, R::kText, "02", E::kNotChecked, __LINE__},
  {T::kIsoText, "20130109T230959", "<dayofweek>", PSFC_NOPARMS, R::kInput, nullptr, E::kEmpty, __LINE__},
  {T::kIsoText, "20130109T230959", "<*dayofweek>", PSFC_NOPARMS, R::kInput, nullptr, E::kEmpty, __LINE__},
  {T::kIsoText, "20130109T230959", "<*dayofweek", PSFC_NOPARMS, R::kInput, nullptr, E::kEmpty, __LINE__},
  {T::kIsoText, "20130109T230959", "<*dayofweek<*", PSFC_NOPARMS, R::kInput, nullptr, E::kEmpty, __LINE__},
  {T::kIsoText, "20130109T230959", "<*<**>dayofweek<*", PSFC_ERRORS, R::kInput, nullptr, E::kNotEmpty, __LINE__},
  {T::kIsoText, "20130109T230959", "<**>", PSFC_ERRORS, R::kInput, nullptr, E::kNotEmpty, __LINE__},
  {T::kIsoText, "20130109T230959", "<*nonexistant*>", PSFC_ERRORS, R::kInput, nullptr, E::kNotEmpty, __LINE__},
  {T::kIsoText, "20130109T230959", "*>", PSFC_NOPARMS, R::kInput, nullptr, E::kEmpty, __LINE__},
  {T::kIsoText, "20130109T230959", "*><*", PSFC_NOPARMS, R::kInput, nullptr, E::kEmpty, __LINE__},
  {T::kIsoText, "20130109T230959", "*>*>", PSFC_NOPARMS, R::kInput, nullptr, E::kEmpty, __LINE__},
  {T::kIsoText, "20130109T230959", "", PSFC_NOPARMS, R::kText, "", E::kEmpty, __LINE__},
  {T::kNull, nullptr, "ls", PSFC_NOPARMS, R::kText, "ls", E::kEmpty, __LINE__},
  {T::kInvalid, nullptr, kAllParts, PSFC_ERRORS, R::kInput, "invalid current time", E::kText, __LINE__},
  {T::kNull, nullptr, "<*user*><*computer*>", PSFC_OK, R::kUserAndComputer, nullptr, E::kEmpty, __LINE__},
};

}  // namespace
// clang-format on

std::span<const TextVariableCase> TextVariableCases() {
  return kCases;
}

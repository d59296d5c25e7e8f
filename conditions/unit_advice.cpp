#include "conditions/unit_advice.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

const std::vector<EngineUnit>& EngineUnits() {
  static const std::vector<EngineUnit> units = ConditionUnits();
  return units;
}

const EngineUnit* FindUnit(const std::vector<EngineUnit>& units, const std::string& identifier) {
  for (const EngineUnit& unit : units) {
    if (unit.identifier == identifier) return &unit;
  }
  return nullptr;
}

int Exponent(double factor) {
  return static_cast<int>(std::lround(std::log10(factor)));
}

// A number as decimal digits times a power of ten: 12.5e2 is 125 x 10^1.
struct Decimal {
  std::string digits;
  long exponent = 0;
};

// The number literal as the engine reads it: 0x and hexadecimal digits, 0b
// and binary digits, or a decimal number with a fraction and an exponent.
std::optional<Decimal> ReadNumber(const std::string& number) {
  const char* first = number.data();
  const char* last = first + number.size();
  if (number.size() > 2 && number[0] == '0' &&
      ((number[1] | 0x20) == 'x' || (number[1] | 0x20) == 'b')) {
    std::uint64_t value = 0;
    const int base = (number[1] | 0x20) == 'x' ? 16 : 2;
    const auto [end, error] = std::from_chars(first + 2, last, value, base);
    if (error != std::errc() || end != last) return std::nullopt;
    return Decimal{std::to_string(value), 0};
  }
  Decimal decimal;
  const std::size_t mark = number.find_first_of("eE");
  const std::string mantissa = number.substr(0, mark);
  if (mark != std::string::npos) {
    const char* exponent = first + mark + 1;
    if (exponent < last && *exponent == '+') ++exponent;
    const auto [end, error] = std::from_chars(exponent, last, decimal.exponent);
    if (error != std::errc() || end != last) return std::nullopt;
  }
  const std::size_t point = mantissa.find('.');
  decimal.digits = mantissa;
  if (point != std::string::npos) {
    decimal.digits.erase(point, 1);
    decimal.exponent -= static_cast<long>(mantissa.size() - point - 1);
  }
  if (decimal.digits.empty() ||
      decimal.digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return decimal;
}

// The longest number written out in full; a longer one gets an exponent.
constexpr std::size_t kLongestPlainNumber = 24;

// "0.01" for 1 x 10^-2; "1.25e-30" where the plain form would be too long.
std::string DecimalText(Decimal decimal) {
  const std::size_t lead = decimal.digits.find_first_not_of('0');
  if (lead == std::string::npos) return "0";
  decimal.digits.erase(0, lead);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
    ++decimal.exponent;
  }
  const long size = static_cast<long>(decimal.digits.size());
  const long whole = size + decimal.exponent;  // digits before the point
  if (whole > static_cast<long>(kLongestPlainNumber) ||
      -decimal.exponent > static_cast<long>(kLongestPlainNumber)) {
    const std::string fraction = decimal.digits.substr(1);
    return decimal.digits.substr(0, 1) + (fraction.empty() ? "" : "." + fraction) + "e" +
           std::to_string(decimal.exponent + size - 1);
  }
  if (decimal.exponent >= 0) return decimal.digits + std::string(decimal.exponent, '0');
  if (whole <= 0) return "0." + std::string(-whole, '0') + decimal.digits;
  return decimal.digits.substr(0, whole) + "." + decimal.digits.substr(whole);
}

// The number scaled by the unit, written out as a decimal fraction.
std::string FractionText(const std::string& number, const EngineUnit& unit) {
  std::optional<Decimal> decimal = ReadNumber(number);
  if (!decimal) return number + " * " + PowerOfTen(unit.factor);
  decimal->exponent += Exponent(unit.factor);
  return DecimalText(*decimal);
}

// What a byte count with the unit is called, for the unit that is the
// refused letter in upper case ("m" meant as "M").
const char* BytesName(const std::string& identifier) {
  if (identifier == "M") return "megabytes";
  if (identifier == "G") return "gigabytes";
  return nullptr;
}

// "'m' after 10 means 10^-3 (milli): for megabytes write 10M; for a
// fraction write 0.01".
std::string ScalesDownError(const EngineUnit& unit, const std::string& number) {
  std::string error =
      "'" + unit.identifier + "' after " + number + " means " + PowerOfTen(unit.factor);
  const std::string prefix = UnitPrefixName(unit);
  if (!prefix.empty()) error += " (" + prefix + ")";
  error += ": ";
  std::string upper = unit.identifier;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const char* bytes = BytesName(upper);
  if (bytes != nullptr && FindUnit(AcceptedUnits(), upper) != nullptr) {
    error += std::string("for ") + bytes + " write " + number + upper + "; ";
  }
  return error + "for a fraction write " + FractionText(number, unit);
}

// "'MB' after 100 is no unit: write 100M (10^6) or compare s3_sizemb".
std::string NoUnitError(const std::string& suffix, const std::string& number) {
  std::string error = "'" + suffix + "' after " + number + " is no unit: ";
  struct Advice {
    char letter;
    const char* unit;
    const char* variable;
  };
  static const Advice advice[] = {
      {'k', "k", "s3_sizekb"}, {'m', "M", "s3_sizemb"}, {'g', "G", "s3_sizemb"}};
  const std::vector<EngineUnit> accepted = AcceptedUnits();
  const char first = static_cast<char>(suffix[0] | 0x20);
  for (const Advice& a : advice) {
    const EngineUnit* unit = FindUnit(accepted, a.unit);
    if (first != a.letter || unit == nullptr) continue;
    return error + "write " + number + a.unit + " (" + PowerOfTen(unit->factor) + ") or compare " +
           a.variable;
  }
  error += "a number can end in ";
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    if (i > 0) error += i + 1 == accepted.size() ? " or " : ", ";
    error += accepted[i].identifier + " (" + PowerOfTen(accepted[i].factor) + ")";
  }
  return error;
}

}  // namespace

std::vector<EngineUnit> AcceptedUnits() {
  std::vector<EngineUnit> units;
  for (const EngineUnit& unit : EngineUnits()) {
    if (unit.factor >= 1) units.push_back(unit);
  }
  return units;
}

std::vector<EngineUnit> RefusedUnits() {
  std::vector<EngineUnit> units;
  for (const EngineUnit& unit : EngineUnits()) {
    if (unit.factor < 1) units.push_back(unit);
  }
  return units;
}

std::string UnitPrefixName(const EngineUnit& unit) {
  switch (Exponent(unit.factor)) {
    case -3:
      return "milli";
    case -6:
      return "micro";
    case -9:
      return "nano";
    default:
      return {};
  }
}

std::string PowerOfTen(double factor) {
  return "10^" + std::to_string(Exponent(factor));
}

std::string UnitSuffixError(const std::string& suffix, const std::string& number) {
  const EngineUnit* unit = FindUnit(EngineUnits(), suffix);
  if (unit == nullptr) return NoUnitError(suffix, number);
  if (unit->factor < 1) return ScalesDownError(*unit, number);
  return {};
}

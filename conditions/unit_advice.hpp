#pragma once
#include <string>
#include <vector>

#include "conditions/engine_catalog.hpp"

// Which of the engine's unit letters a number in a condition may end in, and
// what the user is told about any other letters there. The letters that
// scale a number down (m, u, n) are refused: no size, date or count is
// measured in fractions, and "s3_size > 10m" (0.01) would select every
// object where 10M was meant.

// The units a condition may use, the largest factor first.
std::vector<EngineUnit> AcceptedUnits();
// The engine's units that scale a number down, the largest factor first.
std::vector<EngineUnit> RefusedUnits();
// "milli", "micro" or "nano"; empty for another factor.
std::string UnitPrefixName(const EngineUnit& unit);
// "10^6" for 1000000.
std::string PowerOfTen(double factor);

// Empty when the letters after the number (as typed) are an accepted unit;
// else what they mean and what to write instead:
// "'MB' after 100 is no unit: write 100M (10^6) or compare s3_sizemb",
// "'m' after 10 means 10^-3 (milli): for megabytes write 10M; for a fraction
// write 0.01".
std::string UnitSuffixError(const std::string& suffix, const std::string& number);

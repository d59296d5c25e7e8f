#pragma once
#include <cstdint>

class AWS;

// Prints the line or lines of every option whose bit is in the mask (the
// bits of options_store.hpp), with the section headers when the mask is -1.
// Labels are in the normal colour, values in yellow when they differ from
// their default.
void PrintOptions(int32_t mask, AWS& aws);

// The three tuning values that only the settings store holds.
void PrintRegistryOnlyOptions(AWS& aws);

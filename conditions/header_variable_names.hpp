#pragma once
#include <string>

// Conditions may name a variable by its header ("content-type",
// "x-amz-meta-color"); the engine's names allow no "-". Both conversions keep
// the length of the text, so positions in the converted text are positions
// in the original.

// x-amz-meta-my-key -> x_amz_meta_my_key, cache-control -> cache_control, ...
std::string HeaderToVariableNames(const std::string& text);

// The reverse, for messages shown to the user.
std::string VariableToHeaderNames(const std::string& text);

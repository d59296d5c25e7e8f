#pragma once
#include <string>
#include <vector>

// What to add to an engine error that would otherwise point nowhere. Each
// gives an empty text when it has nothing to say.

// For a word that is no variable: the variables whose names end in it
// ("size" is the end of "s3_size") or, failing those, the nearest names a
// slip away from it ("s3_sise"): "Did you mean s3_size?". names: the
// variables the condition may use, the likeliest first; names holding
// capitals (patterns such as x_amz_meta_NAME) are passed over.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& names);

// For a condition that uses the word "not", which the language does not
// have: "There is no not: write (s3_size > 0) = false." with the test that
// follows the word, or the example of the manual when none can be read.
std::string NoNotHint(const std::string& condition);

#pragma once
#include <cstdint>
#include <string>

// The closing lines of the commands that act on objects.

// "<lead><done> object." or "objects.", then " <errors> error." or
// "errors." when there were errors: "Done. Deleted 2 objects. 1 error."
std::string CountSummary(const std::string& lead, int64_t done, int64_t errors);

// "Done. Set <what> to "<path>" (1 object)" ("Would set " in a simulation,
// "(n objects)" from 2 on). what is the value as typed in double quotes, or
// the fallback word when the value is empty.
std::string SetSummary(bool simulate, const std::string& value, const std::string& fallback_word,
                       const std::string& path, uint64_t count);

// "No objects found." and a line end.
void PrintNoObjectsFound();

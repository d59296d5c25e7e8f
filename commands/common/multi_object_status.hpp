#pragma once
#include <cstdint>
#include <string>

struct AWS_RESULT_DATA;

// The end of del and restore: one object by a single request, or a listing
// whose objects the callback reported one by one.
struct MultiObjectRun {
  bool single = false;
  uint64_t objects = 0;  // objects gone through
  int32_t done = 0;
  int32_t errors = 0;
  std::string summary_lead;  // "Done. Deleted ", "Would delete ", ...
};

// Prints the failure (once: an object's own failure was reported by the
// callback), then "No objects found." (not after a failed listing or a
// cancel) or the count summary. Returns the
// status: 1 for any object error, a failed single request, a listing that
// failed, and a confirmation that could not be asked; 0 for a cancel the
// user chose.
int FinishMultiObjectRun(const MultiObjectRun& run, const AWS_RESULT_DATA& result,
                         const std::string& label);

// "-<flag> needs a value; <consequence>." in red, for a flag whose empty
// value would widen what a command changes.
void PrintEmptyValueRefusal(const std::string& flag, const std::string& consequence);

// One line in red saying why input was refused.
void PrintFlagRefusal(const std::string& line);

#pragma once
#include <cstdint>
#include <string>

#include "commands/common/list_display.hpp"

class AWS;
class AWS_S3_Bucket;

// ls -grp and the totals block that ends every listing of a bucket or folder.

// Reads the -grp value into the display record: "ym", "ymd", "ext", "subf"
// or an expression over the object's variables (any case; single quotes
// stand for double quotes). An empty value leaves grouping off. False, after
// printing "Summary condition error (-sum) : '...' : <error>", when the
// expression does not compile.
bool SetUpGrouping(LIST_DISPLAY_PARMS& display, const std::string& value);

// The object's group: its extension, its parent path, or the expression's
// value as text.
std::string GroupNameOf(LIST_DISPLAY_PARMS& display, const AWS_S3_Object& object,
                        const std::string& bucket);

void CountIntoGroup(LIST_DISPLAY_PARMS& display, const AWS_S3_Object& object,
                    const std::string& bucket);

// The groups (unless empty), the "N Files - M Directories (size)" line and
// the "Excluded: " line; "<empty>" or "<none found matching condition>" for
// a listing that kept nothing. Esc stops the group output early.
void PrintListTotals(const AWS_S3_Bucket& listing, const LIST_DISPLAY_PARMS& display,
                     const AWS& client, uint64_t total_bytes, int32_t excluded_count,
                     uint64_t excluded_bytes);

#pragma once
#include <cstdint>

// The progress lines of put's local walk: "Listing local files..." at the
// start, then at most every 30 to 120 seconds the number of files found.
int ListLocalFilesProgressCallback(uint64_t seen, uint64_t not_selected);

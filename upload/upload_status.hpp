#pragma once
#include <cstdint>

#include "s3client/transfer_statistics.hpp"

// The status block of a running put, from one snapshot of the client's
// statistics, at tick `now` (for the elapsed and remaining times).
void PrintUploadStatus(const AWS_StatisticsData& statistics, uint32_t now);

// The bytes per second of the last seconds: the samples held in the rate
// window over the window's length.
uint64_t AverageBandwidth(const CByteRateWindow& window);

// The line of the keys a running put answers.
void PrintUploadKeyHelp();

// A line of 78 '-'.
void PrintSeparatorLine();

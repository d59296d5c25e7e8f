#pragma once
#include <atomic>
#include <cstdint>
#include <string>

class AWS_Statistics;
class CDelayer;

// Counts upload bytes handed to the HTTP library in the statistics and lets
// the bandwidth throttle pause the transfer when a limit is set; a raised
// stop flag (Esc) cuts the pause short.
void AccountUploadBytes(AWS_Statistics* statistics, CDelayer* delayer, uint64_t bytes,
                        const std::atomic<bool>* stop = nullptr);

// Takes the bytes of a failed attempt back out of the transferred total.
void UnaccountUploadBytes(AWS_Statistics* statistics, uint64_t bytes);

// The Windows-style code and "Error reading file to upload: " with its text,
// for a failed read of the upload file (errno given).
int32_t UploadReadErrorCode(int error_number);
std::string UploadReadErrorText(int error_number);

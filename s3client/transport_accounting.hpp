#pragma once
#include <cstdint>
#include <string>

class AWS_Statistics;
class CDelayer;

// Counts upload bytes handed to the HTTP library in the statistics and lets
// the bandwidth throttle pause the transfer when a limit is set.
void AccountUploadBytes(AWS_Statistics* statistics, CDelayer* delayer, uint64_t bytes);

// Takes the bytes of a failed attempt back out of the transferred total.
void UnaccountUploadBytes(AWS_Statistics* statistics, uint64_t bytes);

// "Error reading file to upload: " and the system's text for the error.
std::string UploadReadErrorText(int error_code);

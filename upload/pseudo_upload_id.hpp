#pragma once
#include <string>

// Upload ids for files that need no transfer, so that the put command treats
// them like any other multipart job: a process-wide counter (first use 1,
// never reset) and the tick count.
std::string SkippedUploadID();
std::string CopiedUploadID();

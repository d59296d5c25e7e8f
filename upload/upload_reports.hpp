#pragma once
#include <string>

#include "s3client/transfer_statistics.hpp"
#include "upload/local_file_stamp.hpp"

// The reports of a put, printed at its end and by its key commands; each
// prints nothing when its list is empty.
void PrintUploadErrors(const AWS_StatisticsData& statistics);
void PrintUploadDuplicated(const AWS_StatisticsData& statistics);
void PrintUploadSkipped(const AWS_StatisticsData& statistics);
void PrintUploadWarnings(const AWS_StatisticsData& statistics);

// The counts of a delete step: candidates (files to do), deleted (completed
// files, their bytes as transferred bytes), failed and skipped.
void PrintPurgeReport(const AWS_StatisticsData& statistics);
void PrintMoveReport(const AWS_StatisticsData& statistics, uint32_t candidates);
void PrintLocalDeleteReport(const AWS_StatisticsData& statistics, uint32_t candidates);

// Deletes one local file and counts it: a file that is already gone counts
// as deleted. Prints "Deleted PATH (SIZE)" without a line end, or the error
// in red. True when the file counts as deleted.
bool DeleteLocalFile(const std::string& path, AWS_Statistics& statistics);

// DeleteLocalFile for a file chosen earlier: a file that changed since its
// stamp was read (written to, replaced) holds bytes nobody uploaded or
// compared, so it is kept and counted as skipped, with a line in yellow.
bool DeleteLocalFileIfUnchanged(const std::string& path, const LocalFileStamp& stamp,
                                AWS_Statistics& statistics);

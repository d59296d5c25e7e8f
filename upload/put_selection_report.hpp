#pragma once
#include "upload/local_file_selection.hpp"
#include "upload/put_settings.hpp"

// The report of put's selection: the asked-for lists, the counts of the
// files to upload, the purge and local-delete candidates and the excluded
// files. False when there is nothing to do.
bool PrintSelectionReport(const PUT_SETTINGS& settings, const LocalScanResult& scan);

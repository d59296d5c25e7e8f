#pragma once
#include <cstdint>
#include <string>

#include "commands/common/command_target.hpp"
#include "s3client/object_callbacks.hpp"

// The per-object report of setacl and setmeta over a listing (user_data: a
// bool, simulate): a failure in red between empty lines; in a simulation
// "<simulation_lead>bucket/key (i of n)"; otherwise "Setting bucket/key (i of
// n)", or with show_unchanged, for an object that needed no request,
// "bucket/key : <why>". Never stops the operation.
int ReportObjectChange(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                       const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                       void* user_data, const std::string& simulation_lead, bool show_unchanged);

// How setacl and setmeta end: the failure in red (status 1), "No objects
// found." or the summary naming the value set (status 0).
int EndObjectChange(const AWS_RESULT_DATA& result, const S3Target& target, uint64_t count,
                    bool simulate, const std::string& value, const std::string& fallback_word);

// setacl and setmeta list current objects only, where -onlyprev would select
// every one of them: the flag is refused (in red, naming the command) and
// true returned.
bool OnlyPreviousVersionsRefused(bool onlyprev, const std::string& command);

#pragma once
#include "upload/slot_scheduler.hpp"
#include "upload/upload_phase.hpp"

// Answers a key typed while a put uploads: s status, p in progress, e errors,
// w warnings, k skipped, d duplicated, o minimal output on/off; any other key
// shows the key line. Keys are taken as typed: "S" is not "s".
void AnswerUploadKey(int key, UploadPhaseContext& context, const CSlotScheduler& scheduler);

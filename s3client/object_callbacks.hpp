#pragma once
#include <cstdint>

class AWS_S3_Object;
class AWS_S3_Bucket;
struct AWS_RESULT_DATA;

// Callbacks through which the listing and the operations over a listing
// report to the command that runs them. All of them are called on the thread
// that called the operation, one at a time, never from a worker thread.

// One entry of a listing, or of an operation over a listing.
//   entry     the listed entry; null only for the listing's start-of-report
//             call, which comes once before the first entry
//   bucket    the listing's record; its name is the bucket
//   result    the outcome of the entry's own request, or null when the
//             listing made none (or it succeeded, in a listing)
//   index     running number, 1 for the first entry reported; 0 in a plain
//             listing and in condition failures forwarded during a listing
//   total     number of entries in the listing (folder entries included);
//             0 where index is 0
//   user_data the caller's pointer, passed through
// Returns 0 to go on; anything else asks an operation over a listing to stop
// sending (a plain listing ignores it).
//
// An entry whose condition cannot be evaluated is never acted on: it is
// excluded from the listing and reported with a result holding internal error
// 13 and "Error resolving S3 object variables in condition. " and the
// evaluator's text. The operations over a listing forward such reports to
// their own callback while they list (index and total 0), so that the command
// counts the error.
using S3ObjectCallback = int (*)(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                                 const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                                 void* user_data);

// After each page of a listing, and once with starting = true before the
// first: the record with the entries so far and the number of entries the
// name filter excluded so far. The value returned is not used.
using S3PageCallback = int64_t (*)(const AWS_S3_Bucket& bucket, int32_t excluded, bool starting);

// While a listing checks its entries: entries checked so far of the total;
// (0, total) starts the pass. The value returned is not used.
using S3ProgressCallback = int64_t (*)(uint32_t checked, uint32_t total);

// Before a delete or restore of more entries than the caller's threshold:
// the number of entries. Returns 0 to go on, anything else cancels.
using S3ConfirmCallback = int (*)(uint64_t count);

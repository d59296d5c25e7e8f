#pragma once
#include <cstdint>

class AWS_S3_Object;
class AWS_S3_Bucket;
struct AWS_RESULT_DATA;

// Callbacks through which the listing and the operations over a listing
// report to the command that runs them. All of them are called on the thread
// that called the operation, one at a time, never from a worker thread.

// One entry of a listing, or of an operation over a listing.
//   entry     the listed entry; null only for a plain listing's
//             start-of-report call, which comes once before the first entry
//   bucket    the listing's record; its name is the bucket
//   result    a plain listing: null, or the failed result of the entry's
//             HEAD or ACL read (the listing then ends). An operation over a
//             listing (delete, restore, setacl, setmeta): never null, the
//             outcome of the entry's own request (a reset record in a
//             simulation); test it with RequestFailure()
//   index     running number among the entries reported, 1 for the first;
//             0 in a plain listing and in forwarded condition failures
//   total     number of entries in the listing; 0 where index is 0
//   user_data the caller's pointer, passed through
// Returns 0 to go on. Anything else asks an operation over a listing to stop:
// setacl and setmeta send no further request (they still count every
// entry); delete and restore stop their queue, report the entries whose
// request had already started, and end with internal error 18 and
// "Delete operation canceled." or "Restore operation canceled.". A plain
// listing ignores the value.
//
// An entry whose condition cannot be evaluated is never acted on: it is
// excluded from the listing and reported with a result holding internal error
// 13 and "Error resolving S3 object variables in condition. " and the
// evaluator's text. The operations over a listing forward such reports to
// their own callback while they list (index and total 0), before any request
// is sent, so that the command counts the error; a non-zero answer to one
// then cancels the operation before anything is sent.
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

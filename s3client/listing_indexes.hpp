#pragma once
#include <cstdint>

class AWS_S3_Bucket;
struct MD5_INDEX;

// After a listing: the total size of the entries and, on request, the key
// index of the record and the MD5 index (ETag -> key), refilled under its
// write lock. The first entry of a key or an ETag wins.
void FillListingTotals(AWS_S3_Bucket& bucket, uint64_t* total_bytes, bool key_index,
                       MD5_INDEX* md5_index);

/*
 * Sums the entries' sizes and refills the key and MD5 indexes in a single walk of the bucket
 * record's entries, holding the MD5 index's write lock from its clear to the end of its refill.
 */
#include "s3client/listing_indexes.hpp"

#include "foundation/size_sums.hpp"
#include "s3client/md5_index.hpp"
#include "s3client/s3_bucket.hpp"

void FillListingTotals(AWS_S3_Bucket& bucket, uint64_t* total_bytes, bool key_index,
                       MD5_INDEX* md5_index) {
  // When nothing is asked, the walk is skipped.
  if (total_bytes == nullptr && !key_index && md5_index == nullptr) return;
  if (key_index) bucket.keyIndex.clear();
  if (md5_index != nullptr) {
    LockMD5IndexForWrite(*md5_index);
    md5_index->index.clear();
  }
  for (AWS_S3_Object& entry : bucket.entries) {
    // Sizes are added to the caller's total, which is not reset here.
    if (total_bytes != nullptr) AddSaturating(*total_bytes, entry.Size);
    if (key_index) bucket.keyIndex.try_emplace(entry.Key, &entry);
    if (md5_index != nullptr) md5_index->index.try_emplace(entry.ETag, entry.Key);
  }
  if (md5_index != nullptr) UnlockMD5IndexForWrite(*md5_index);
}

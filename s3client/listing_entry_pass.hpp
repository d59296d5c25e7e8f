#pragma once
#include <cstdint>

#include "s3client/aws_client.hpp"
#include "s3client/listing_condition.hpp"

// What the per-entry pass of a listing works with: the fetches, the
// condition and the report to the caller.
struct ListingEntryPass {
  AWS& client;
  AWS_S3_Bucket& bucket;
  AWS_RESULT_DATA& result;
  bool fetch_metadata = false;
  bool fetch_acl = false;
  const WildcardList* header_filter = nullptr;
  const WildcardList* grantee_filter = nullptr;
  IListingCondition* condition = nullptr;  // null: no condition
  int32_t* excluded_count = nullptr;
  uint64_t* excluded_bytes = nullptr;
  HttpHandle* holder = nullptr;
  S3ObjectCallback callback = nullptr;
  void* user_data = nullptr;
  S3ProgressCallback progress = nullptr;
  // The callback's opening call (no entry) is still to come: a listing that
  // runs the pass page by page makes it once.
  bool announce = true;
};

// Fetches what is asked for each entry (on worker threads when the client
// allows two or more), evaluates the condition, drops the entries it
// excludes and reports the others in list order. Ends early on a failed
// fetch (the result holds it) and on the abort flag (internal error 18 "List
// operation canceled.", also when Esc cut a fetch short: that entry is not
// reported, and no fetch starts after Esc); false then.
bool RunListingEntryPass(ListingEntryPass& pass);

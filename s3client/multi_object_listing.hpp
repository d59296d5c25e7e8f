#pragma once
#include <string>

#include "s3client/aws_client.hpp"

// The listing that an operation over many objects starts with.
struct MultiObjectListing {
  std::string prefix;
  std::string pattern;
  bool recursive = false;
  bool regex = false;
  bool versions = false;
  std::string condition;
  // Where entries whose condition cannot be evaluated are reported; with
  // statistics, each also becomes an error entry there.
  S3ObjectCallback callback = nullptr;
  void* callback_data = nullptr;
  AWS_Statistics* statistics = nullptr;
};

// What the listing reported of entries it could not judge: they were left
// out of the list and handed to the operation's callback.
struct ForwardedFailures {
  bool any = false;
  AWS_RESULT_DATA first;        // the first of them
  bool stop_requested = false;  // the callback asked to stop
};

// Lists the folder (one level, or every level when recursive) into
// bucket.entries, files only, with the standard progress reports. False when
// the listing failed; the result then holds its failure.
bool ListForMultiObject(AWS& client, AWS_S3_Bucket& bucket, const MultiObjectListing& listing,
                        AWS_RESULT_DATA& result, HttpHandle* holder, ForwardedFailures& forwarded);

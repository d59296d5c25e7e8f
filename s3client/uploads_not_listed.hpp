#pragma once
#include "s3client/not_implemented_refusal.hpp"
#include "s3client/result_data.hpp"

// A service that does not implement the listing of unfinished multipart
// uploads (GET ?uploads) answers it 501 NotImplemented (s3rver does, though
// it takes multipart uploads): it keeps no upload that a listing could name,
// so a put has none to continue and lsupl none to show.
inline bool SaysUploadsNotListed(const AWS_RESULT_DATA& result) {
  return RefusedAsNotImplemented(result);
}

// How the lines that meet such a service say so.
inline constexpr const char* kUploadsNotListedText = "The service does not list unfinished uploads";

#pragma once
#include <cstdint>
#include <string>

#include "s3client/request_parts.hpp"

// What AWS::Send keeps for one call: retries, the one-time recovery switches
// and the flags of the current attempt.
struct SendCall {
  uint32_t retries_left = 0;
  uint32_t attempt = 0;
  bool region_switched = false;
  bool clock_corrected = false;
  bool v4_switched = false;
  std::string saved_region;
  RequestUrlParts url;
  bool dotted_bucket = false;
  // Per attempt.
  bool retry_wanted = false;
  bool free_retry = false;
  bool stopped_by_callback = false;
  bool proxy_in_use = false;
  std::string signature;
  int64_t request_time = 0;
  int32_t clock_offset_used = 0;

  void ResetAttempt() {
    retry_wanted = false;
    free_retry = false;
    stopped_by_callback = false;
    proxy_in_use = false;
  }
};

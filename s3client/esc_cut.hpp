#pragma once
#include "s3client/aws_client.hpp"

// A request that Esc cut short: it ended without an answer while the abort
// flag was up (the transfer stopped by it, or a retry it prevented). Its
// object was not fully tried, unlike one whose request ended on its own
// while Esc was pressed.
inline bool CutByEsc(const AWS& client, const AWS_RESULT_DATA& result) {
  return client.IsAborted() && result.IsTransportError();
}

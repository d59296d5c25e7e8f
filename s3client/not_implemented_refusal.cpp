/*
 * Tests the result for a service answer with status 501.
 */
#include "s3client/not_implemented_refusal.hpp"

namespace {

constexpr int32_t kStatusNotImplemented = 501;

}  // namespace

bool RefusedAsNotImplemented(const AWS_RESULT_DATA& result) {
  return result.AnsweredWith(kStatusNotImplemented);
}

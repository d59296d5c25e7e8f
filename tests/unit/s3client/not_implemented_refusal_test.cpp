#include "s3client/not_implemented_refusal.hpp"

#include <gtest/gtest.h>

namespace {

AWS_RESULT_DATA Reply(int32_t status, const std::string& code) {
  AWS_RESULT_DATA result;
  result.status_code = status;
  result.s3_error_code = code;
  return result;
}

// Only the service's own 501 reply is a refusal; a transport
// failure or an error of the program's after it leaves the outcome open,
// and any other status is another failure.
TEST(NotImplementedRefusal, OnlyTheServicesOwnNotImplementedReplyIsARefusal) {
  EXPECT_TRUE(RefusedAsNotImplemented(Reply(501, "NotImplemented")));
  EXPECT_TRUE(RefusedAsNotImplemented(Reply(501, "")));
  for (int32_t status : {200, 400, 403, 412, 500, 502, 503}) {
    EXPECT_FALSE(RefusedAsNotImplemented(Reply(status, "NotImplemented"))) << status;
  }
  AWS_RESULT_DATA cut = Reply(501, "NotImplemented");
  cut.transport_error = true;
  EXPECT_FALSE(RefusedAsNotImplemented(cut));
  AWS_RESULT_DATA unreadable = Reply(501, "");
  unreadable.internal_error_code = kInternalErrorInternal;
  EXPECT_FALSE(RefusedAsNotImplemented(unreadable));
}

}  // namespace

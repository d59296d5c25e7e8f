#include "s3client/result_data.hpp"

#include <gtest/gtest.h>

namespace {

AWS_RESULT_DATA WithStatus(int code) {
  AWS_RESULT_DATA r;
  r.status_code = code;
  return r;
}

TEST(ResultData, StatusClasses) {
  for (int code : {200, 204, 206, 299}) {
    EXPECT_TRUE(WithStatus(code).IsHTTPSuccess()) << code;
    EXPECT_TRUE(WithStatus(code).RequestSuccess()) << code;
  }
  for (int code : {199, 300, 304, 404}) {
    EXPECT_TRUE(WithStatus(code).IsHTTPError()) << code;
    EXPECT_TRUE(WithStatus(code).RequestFailure()) << code;
  }
  const AWS_RESULT_DATA none = WithStatus(0);
  EXPECT_TRUE(none.IsNoResponse());
  EXPECT_FALSE(none.IsHTTPSuccess());
  EXPECT_FALSE(none.IsHTTPError());
  EXPECT_FALSE(none.RequestFailure());
  EXPECT_FALSE(none.RequestSuccess());
}

TEST(ResultData, TransportErrorWithoutStatusIsHttpError) {
  AWS_RESULT_DATA r;
  r.transport_error = true;
  r.transport_error_code = 7;
  r.transport_error_text = "Couldn't connect to server";
  EXPECT_TRUE(r.IsHTTPError());
  EXPECT_TRUE(r.RequestFailure());
  EXPECT_EQ(r.GetErrorText(), "com_err:7 - Couldn't connect to server");
  r.extra_info = "note";
  EXPECT_EQ(r.GetErrorText(), "com_err:7 - Couldn't connect to server - note");
}

TEST(ResultData, ErrorTextForms) {
  AWS_RESULT_DATA r = WithStatus(403);
  r.status_text = "403 Forbidden";
  EXPECT_EQ(r.GetErrorText(), "403 - 403 Forbidden");
  r.s3_error_code = "AccessDenied";
  r.s3_error_message = "Access Denied";
  EXPECT_EQ(r.GetErrorText(), "403 - AccessDenied - Access Denied");
  r.s3_error_code = "InvalidAccessKeyId";
  r.s3_error_resource = "/bkt";
  EXPECT_EQ(r.GetErrorText(),
            "403 - InvalidAccessKeyId - Access Denied - /bkt - Set / load the correct Access Key "
            "ID using commands 'saveauth' or 'loadauth'");
  EXPECT_EQ(AWS_RESULT_DATA().GetErrorText(), "0 - ");
}

TEST(ResultData, InternalErrorReplacesEarlierAttempt) {
  AWS_RESULT_DATA r = WithStatus(404);
  r.s3_error_code = "NoSuchKey";
  r.SetInternalError(kInternalErrorCanceled, "List operation canceled.");
  EXPECT_EQ(r.status_code, 0);
  EXPECT_TRUE(r.s3_error_code.empty());
  EXPECT_TRUE(r.RequestFailure());
  EXPECT_EQ(r.GetErrorText(), "file_err:18 - List operation canceled.");
}

}  // namespace

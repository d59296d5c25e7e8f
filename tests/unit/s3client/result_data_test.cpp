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

// A reply refused for its credentials says what to do; a hint takes the
// place of an empty message rather than following it.
TEST(ResultData, CredentialHints) {
  const std::string key_id =
      "Set / load the correct Access Key ID using commands 'saveauth' or 'loadauth'";
  const std::string secret =
      "Set / load the correct Secret Access Key using commands 'saveauth' or 'loadauth'";
  const std::string none =
      "No S3 credentials are loaded: save them using command 'saveauth' or load saved ones "
      "using command 'loadauth'";
  const struct {
    const char* code;
    const char* message;
    bool without_credentials;
    std::string text;
  } cases[] = {
      {"SignatureDoesNotMatch", "", false, "403 - SignatureDoesNotMatch - " + secret},
      {"SignatureDoesNotMatch", "m", false, "403 - SignatureDoesNotMatch - m - " + secret},
      {"InvalidAccessKeyId", "", false, "403 - InvalidAccessKeyId - " + key_id},
      {"InvalidArgument", "", true, "403 - InvalidArgument - " + none},
      {"InvalidAccessKeyId", "m", true, "403 - InvalidAccessKeyId - m - " + key_id + " - " + none},
      {"AccessDenied", "", false, "403 - AccessDenied - "},
      {"", "", true, "403 - Forbidden - " + none},
      {"", "", false, "403 - Forbidden"},
  };
  for (const auto& c : cases) {
    AWS_RESULT_DATA r = WithStatus(403);
    r.status_text = "Forbidden";
    r.s3_error_code = c.code;
    r.s3_error_message = c.message;
    r.sent_without_credentials = c.without_credentials;
    EXPECT_EQ(r.GetErrorText(), c.text) << c.code << " " << c.message;
  }
  // Only a reply tells of credentials: not a failure to connect, nor the
  // program's own error.
  AWS_RESULT_DATA r;
  r.sent_without_credentials = true;
  r.transport_error = true;
  r.transport_error_code = 7;
  r.transport_error_text = "Couldn't connect to server";
  EXPECT_EQ(r.GetErrorText(), "com_err:7 - Couldn't connect to server");
  r.transport_error = false;
  r.internal_error_code = kInternalErrorCanceled;
  r.internal_error_text = "List operation canceled.";
  EXPECT_EQ(r.GetErrorText(), "file_err:18 - List operation canceled.");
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

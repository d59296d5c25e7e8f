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

// The line's composition, piece by piece: scripts match it.
TEST(ResultData, ErrorTextForms) {
  const std::string key_id_advice =
      "Set / load the correct Access Key ID using commands 'saveauth' or 'loadauth'";
  AWS_RESULT_DATA r = WithStatus(404);
  r.status_text = "404 Not Found";
  EXPECT_EQ(r.GetErrorText(), "404 - 404 Not Found");
  r.s3_error_code = "NoSuchUpload";
  r.s3_error_message = "The upload does not exist";
  EXPECT_EQ(r.GetErrorText(), "404 - NoSuchUpload - The upload does not exist");
  r.status_code = 403;
  r.s3_error_code = "InvalidAccessKeyId";
  r.s3_error_resource = "/bkt";
  EXPECT_EQ(r.GetErrorText(),
            "403 - InvalidAccessKeyId - The upload does not exist - /bkt - " + key_id_advice);
  // An empty message keeps its place, an empty resource has none.
  r.s3_error_message.clear();
  r.s3_error_resource.clear();
  EXPECT_EQ(r.GetErrorText(), "403 - InvalidAccessKeyId -  - " + key_id_advice);
  r.extra_info = "note";
  EXPECT_EQ(r.GetErrorText(), "403 - InvalidAccessKeyId -  - " + key_id_advice + " - note");
  // No answer at all: the status and its separator, nothing after them.
  EXPECT_EQ(AWS_RESULT_DATA().GetErrorText(), "0 - ");
  AWS_RESULT_DATA unanswered;
  unanswered.extra_info = "Existing object metadata already matching.";
  EXPECT_EQ(unanswered.GetErrorText(), "0 -  - Existing object metadata already matching.");
  // An S3 error code takes the line even with the program's own error.
  AWS_RESULT_DATA both = WithStatus(500);
  both.s3_error_code = "InternalError";
  both.s3_error_message = "We encountered an internal error";
  both.internal_error_code = kInternalErrorTimeout;
  both.internal_error_text = "Connection timeout...";
  EXPECT_EQ(both.GetErrorText(), "500 - InternalError - We encountered an internal error");
  // A success's status, as a remark's line shows it.
  AWS_RESULT_DATA ok = WithStatus(200);
  ok.status_text = "200 OK";
  ok.extra_info = "The copy could not be checked";
  EXPECT_EQ(ok.GetErrorText(), "200 - 200 OK - The copy could not be checked");
}

// Each hint follows the service's own pieces, after " - " as the key ID
// advice does: a reply without a message keeps the empty piece, a reply
// without a body its status line whole.
TEST(ResultData, HintsFollowTheServicePieces) {
  const std::string credentials =
      "set / load the correct Access Key ID and Secret Access Key using commands 'saveauth' or "
      "'loadauth'";
  const std::string missing_object =
      "No object has this key (keys are case-sensitive), or its bucket does not exist: ls of its "
      "folder lists the keys, ls at the top (the prompt /) the buckets";
  const struct {
    int status;
    const char* status_text;
    const char* code;
    const char* bucket;
    const char* named_bucket;  // the reply's BucketName
    bool head;
    std::string text;
  } cases[] = {
      {400, "400 Bad Request", "InvalidBucketName", "b1", "", false,
       "400 - InvalidBucketName -  - A bucket name is 3 to 63 characters: lower-case letters, "
       "digits, dots and hyphens, beginning and ending with a letter or digit"},
      // rmbkt adds the del line, written for the prompt where it is printed.
      {409, "409 Conflict", "BucketNotEmpty", "tb2", "", false, "409 - BucketNotEmpty - "},
      {409, "409 Conflict", "BucketAlreadyExists", "tb1", "", false,
       "409 - BucketAlreadyExists -  - Another account holds this name, and bucket names are "
       "shared by every account of the service: choose another one"},
      {404, "404 Not Found", "NoSuchBucket", "nosuch", "", false,
       "404 - NoSuchBucket -  - No bucket has this name: ls at the top (the prompt /) lists the "
       "buckets"},
      // A request of one bucket: the hint names the one the reply names.
      {404, "404 Not Found", "NoSuchBucket", "dest", "src", false,
       "404 - NoSuchBucket -  - The service found no bucket named src: ls at the top (the "
       "prompt /) lists the buckets"},
      {404, "404 Not Found", "NoSuchKey", "b", "b", false,
       "404 - NoSuchKey -  - No object has this key (keys are case-sensitive): ls of its folder "
       "lists the keys"},
      {403, "403 Forbidden", "AccessDenied", "b", "", false,
       "403 - AccessDenied -  - The account of the loaded credentials may not do this: the "
       "owner of the bucket or object can allow it, or set / load other credentials using "
       "commands 'saveauth' or 'loadauth'"},
      {404, "404 Not Found", "NoSuchTagSet", "b", "", false, "404 - NoSuchTagSet - "},
      {405, "405 Method Not Allowed", "MethodNotAllowed", "b", "", false,
       "405 - MethodNotAllowed - "},
      // No body: the status line's words as they came.
      {403, "403 Forbidden", "", "b", "", true,
       "403 - 403 Forbidden - Access denied or the credentials are wrong: " + credentials},
      {403, "403 Forbidden", "", "b", "", false,
       "403 - 403 Forbidden - Access denied or the credentials are wrong: " + credentials},
      {400, "400 Bad Request", "", "b", "", false,
       "400 - 400 Bad Request - The reply gives no reason; if the credentials are wrong: " +
           credentials},
      // A HEAD's 400 is no credential problem; its 404 may be the key's or
      // the bucket's.
      {400, "400 Bad Request", "", "b", "", true, "400 - 400 Bad Request"},
      {404, "404 Not Found", "", "b", "", true, "404 - 404 Not Found - " + missing_object},
      {404, "404 Not Found", "", "b", "", false, "404 - 404 Not Found"},
      {409, "409", "", "b", "", false, "409 - 409"},
      {412, "412Precondition", "", "b", "", false, "412 - 412Precondition"},
      {405, "Bucket names with upper case letters not supported.", "", "B", "", false,
       "405 - Bucket names with upper case letters not supported."},
  };
  for (const auto& c : cases) {
    AWS_RESULT_DATA r = WithStatus(c.status);
    r.status_text = c.status_text;
    r.s3_error_code = c.code;
    r.s3_error_bucket = c.named_bucket;
    r.bucket = c.bucket;
    r.object_head = c.head;
    r.empty_error_reply = c.head || *c.code == '\0';
    EXPECT_EQ(r.GetErrorText(), c.text) << c.status << " " << c.code << " head " << c.head;
  }
  // A body that could not be read says so, last.
  AWS_RESULT_DATA r = WithStatus(403);
  r.status_text = "403 Forbidden";
  r.extra_info = "The error reply was not read: it is larger than 1 MiB.";
  EXPECT_EQ(r.GetErrorText(),
            "403 - 403 Forbidden - The error reply was not read: it is larger than 1 MiB.");
}

// A copy between two buckets goes to the destination's, and the service
// names one bucket whichever is missing (RGW the destination when the source
// is missing): both are named. A copy within one bucket names it.
TEST(ResultData, ACopysMissingBucketIsNamedOnlyWhereKnown) {
  const std::string where = ": ls at the top (the prompt /) lists the buckets";
  const struct {
    const char* source;
    const char* destination;
    const char* named_bucket;
    std::string hint;
  } cases[] = {
      {"src", "dest", "dest",
       "The service found one of the copy's buckets missing, src (its source) or dest (its "
       "destination)" +
           where},
      {"src", "dest", "src",
       "The service found one of the copy's buckets missing, src (its source) or dest (its "
       "destination)" +
           where},
      {"src", "dest", "",
       "The service found one of the copy's buckets missing, src (its source) or dest (its "
       "destination)" +
           where},
      {"b", "b", "b", "The service found no bucket named b" + where},
      {"b", "b", "", "No bucket has this name" + where},
  };
  for (const auto& c : cases) {
    AWS_RESULT_DATA r = WithStatus(404);
    r.s3_error_code = "NoSuchBucket";
    r.s3_error_bucket = c.named_bucket;
    r.bucket = c.destination;
    r.copy_source_bucket = c.source;
    EXPECT_EQ(r.GetErrorText(), "404 - NoSuchBucket -  - " + c.hint)
        << c.source << " " << c.destination << " " << c.named_bucket;
  }
}

// A copy refused as not implemented says that the refusal is the
// service's, with a body (RGW's NotImplemented) or without one (a front
// end's); a 501 to any other request, or another status to a copy, does not.
TEST(ResultData, ACopyRefusedAsNotImplementedIsTheServicesRefusal) {
  const std::string clause =
      "The service does not carry out this copy (some services refuse every copy of an encrypted "
      "object, for example): the refusal is the service's, not a fault of the command";
  const struct {
    int status;
    const char* code;
    const char* source;
    std::string text;
  } cases[] = {
      {501, "NotImplemented", "b", "501 - NotImplemented -  - " + clause},
      {501, "", "b", "501 - 501 Not Implemented - " + clause},
      {501, "NotImplemented", "", "501 - NotImplemented - "},
      {500, "InternalError", "b", "500 - InternalError - "},
  };
  for (const auto& c : cases) {
    AWS_RESULT_DATA r = WithStatus(c.status);
    r.status_text = std::to_string(c.status) + (c.status == 501 ? " Not Implemented" : " Error");
    r.s3_error_code = c.code;
    r.empty_error_reply = *c.code == '\0';
    r.bucket = "b";
    r.copy_source_bucket = c.source;
    EXPECT_EQ(r.GetErrorText(), c.text) << c.status << " " << c.code << " " << c.source;
  }
}

// A reply refused for its credentials says what to do, after the message's
// place.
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
      {"SignatureDoesNotMatch", "", false, "403 - SignatureDoesNotMatch -  - " + secret},
      {"SignatureDoesNotMatch", "m", false, "403 - SignatureDoesNotMatch - m - " + secret},
      {"InvalidAccessKeyId", "", false, "403 - InvalidAccessKeyId -  - " + key_id},
      {"InvalidArgument", "", true, "403 - InvalidArgument -  - " + none},
      {"InvalidAccessKeyId", "m", true, "403 - InvalidAccessKeyId - m - " + key_id + " - " + none},
      {"AccessDenied", "", true, "403 - AccessDenied -  - " + none},
      {"", "", true, "403 - 403 Forbidden - " + none},
      {"", "", false,
       "403 - 403 Forbidden - Access denied or the credentials are wrong: set / load the correct "
       "Access Key ID and Secret Access Key using commands 'saveauth' or 'loadauth'"},
  };
  for (const auto& c : cases) {
    AWS_RESULT_DATA r = WithStatus(403);
    r.status_text = "403 Forbidden";
    r.s3_error_code = c.code;
    r.s3_error_message = c.message;
    r.sent_without_credentials = c.without_credentials;
    r.empty_error_reply = *c.code == '\0';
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

#pragma once
#include <cstdint>
#include <string>

// Internal error codes the program raises itself.
inline constexpr int32_t kInternalErrorCondition = 13;
inline constexpr int32_t kInternalErrorCanceled = 18;
inline constexpr int32_t kInternalErrorFileChanged = 50;
inline constexpr int32_t kInternalErrorTimeout = 121;
// A name the request cannot carry (a bucket name with "#" or "?" would send
// the request to another resource).
inline constexpr int32_t kInternalErrorInvalidName = 123;
// A request the program will not send as built (a header holding a CR, LF or
// NUL).
inline constexpr int32_t kInternalErrorInvalidParameter = 87;
// Something went wrong inside the program itself (a worker's request threw,
// a listing that does not advance).
inline constexpr int32_t kInternalErrorInternal = 1359;

// The outcome of one S3 request: HTTP status, the S3 error reply, a transport
// failure, and errors the program raised itself while sending or receiving.
struct AWS_RESULT_DATA {
  std::string status_text;
  int32_t status_code = 0;
  std::string s3_error_code;
  std::string s3_error_message;
  std::string s3_error_resource;
  // The BucketName of the error reply: the bucket the service found missing,
  // except for a copy (see copy_source_bucket).
  std::string s3_error_bucket;
  bool transport_error = false;
  int32_t transport_error_code = 0;
  std::string transport_error_text;
  std::string extra_info;
  int32_t internal_error_code = 0;
  std::string internal_error_text;
  // The request went out with no access key ID (none loaded: a public
  // bucket may still answer); an error reply then says how to load one.
  bool sent_without_credentials = false;
  // The error reply had no body (a HEAD reply never has): its status alone
  // tells what happened.
  bool empty_error_reply = false;
  // The request was the HEAD of one object: its 404 may mean that the key or
  // that the bucket does not exist.
  bool object_head = false;
  // The request went to an object the command has just made: a 404 there is
  // no mistyped key, and no advice to look for one fits.
  bool key_just_made = false;
  // The request put an ACL document back under the owner it was read with,
  // the requester not being known: on an object that is the requester's
  // now, a refusal is what that gets, and no advice on credentials fits.
  bool acl_under_former_owner = false;
  // The request read an object's or a bucket's ACL (GET ?acl): its refusal
  // may be what stopped a command that keeps that ACL.
  bool acl_read = false;
  // The bucket the request went to ("" for the list of buckets), for hints
  // that name a command on it.
  std::string bucket;
  // The source bucket of a copy ("" for other requests). A copy's error
  // reply names one bucket, not always the missing one: RGW names the
  // destination when the source is missing.
  std::string copy_source_bucket;
  // What the service may have done, set when the request has been sent: an
  // attempt went out whose outcome the service never told (no whole reply,
  // or a failure on its side, 5xx), or a reply of success (2xx) came. Both
  // outlive a success reply refused afterwards (ForgetReply).
  bool outcome_untold = false;
  bool success_reply = false;
  // A copy found another writer's object where the object the program had
  // read was: the service refused it for its condition, or its reply names
  // another object. Nothing more is to be done to the key.
  bool other_object = false;
  // A copy refused for its condition (412) whose object a look then showed
  // still holding the ETag read: the refusal had another cause.
  bool refused_unchanged = false;
  // A copy refused for its condition (412) whose object could not be read
  // after: what it holds is not known, and nothing more is to be done to it.
  bool refused_unread = false;

  void Reset() { *this = AWS_RESULT_DATA(); }
  // Forgets everything an earlier attempt stored and keeps only this error.
  void SetInternalError(int32_t code, const std::string& text);
  // Forgets the reply, as Reset does, but not what the service may have
  // done: for a reply that came and is found wanting (unreadable, or not
  // naming what it must).
  void ForgetReply();
  // ForgetReply, then internal error kInternalErrorUnreadableReply (1465)
  // with this text.
  void SetUnreadableReply(const std::string& text);
  // A failed request that the service may have carried out all the same:
  // an attempt's outcome was never told, or a reply of success came after
  // which the request was found wanting. A request refused with a reply
  // that says it was not served was not.
  bool MayHaveBeenCarriedOut() const { return outcome_untold || success_reply || IsHTTPSuccess(); }

  bool IsHTTPSuccess() const { return status_code >= 200 && status_code <= 299; }
  bool IsNoResponse() const { return status_code == 0 && !transport_error; }
  bool IsHTTPError() const { return !IsHTTPSuccess() && !IsNoResponse(); }
  bool IsTransportError() const { return transport_error; }
  bool HasInternalError() const { return internal_error_code != 0; }
  bool RequestFailure() const { return IsTransportError() || IsHTTPError() || HasInternalError(); }
  bool RequestSuccess() const { return !RequestFailure() && !IsNoResponse(); }
  // The service's own reply ended the request with this status, or with one
  // of its refusals (4xx): no transport failure or error of the program's
  // came after it.
  bool AnsweredWith(int32_t status) const {
    return status_code == status && !IsTransportError() && !HasInternalError();
  }
  bool RefusedByService() const { return AnsweredWithError() && status_code < 500; }
  // Answered with an error status (4xx, 5xx), by the service or by what
  // stands before it, and nothing of the transport's or of the program's
  // came after that answer.
  bool AnsweredWithError() const {
    return status_code >= 400 && !IsTransportError() && !HasInternalError();
  }

  // Adds a remark to the extra information, after a blank.
  void AppendExtraInfo(const std::string& remark) {
    extra_info += (extra_info.empty() ? "" : " ") + remark;
  }

  // One line describing the failure (or the status of a success): the
  // status code and the status line as it came ("404 - 404 Not Found"), or
  // the code, message and resource of the error reply ("404 - NoSuchKey - "
  // with an empty message), or "com_err:"/"file_err:" and the code of a
  // transport or internal error; then each hint of ErrorReplyHints and the
  // extra information, every piece after " - ". A request that got no
  // answer gives "0 - ".
  std::string GetErrorText() const;
};

#pragma once
#include <string>

#include "s3client/reply_buffer.hpp"
#include "s3client/result_data.hpp"

// The upload id of the reply to a multipart start (POST "?uploads"); "" with
// the result telling why when the reply is no initiation document or names no
// upload: parts sent without an id would each be stored as the whole object.
std::string ReadUploadId(const ReplyBuffer& reply, AWS_RESULT_DATA& result);

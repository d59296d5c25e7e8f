#pragma once
#include <cstdint>
#include <string>

#include "s3client/http_handle.hpp"
#include "s3client/result_data.hpp"
#include "shell/shell_state.hpp"

int Command_getbktinfo(CommandArgs args, AWS& aws, int* count);
void Help_getbktinfo();

// Prints one configuration sub-resource of a bucket under a yellow heading:
// pretty-printed (as indented JSON), or as received with raw; 1 when the
// request failed.
int32_t PrintBucketSubResource(const std::string& name, AWS& aws, const std::string& bucket,
                               size_t index, AWS_RESULT_DATA& result, HttpHandle* holder, bool raw);

// The reply re-printed as indented JSON: a policy is read as JSON, every other
// sub-resource as XML. False when it does not read.
bool PrettyPrintSubResource(const std::string& body, bool is_json, std::string& out);

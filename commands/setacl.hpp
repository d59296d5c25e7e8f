#pragma once
#include <cstdint>

#include "s3client/object_callbacks.hpp"
#include "shell/shell_state.hpp"

// setacl sets a canned ACL or explicit grants on one object, or on every
// object that a pattern and the filter flags select.
int Command_setacl(CommandArgs args, AWS& aws, int* count);
void Help_setacl();

// S3ObjectCallback of the listing mode; user_data: a bool, simulate.
int SetACLObjectCallback(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                         const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                         void* user_data);

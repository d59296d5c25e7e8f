#pragma once
#include <cstdint>

#include "s3client/object_callbacks.hpp"
#include "shell/shell_state.hpp"

// setmeta merges (or replaces) the metadata of one object, or of every
// object that a pattern and the filter flags select, keeping each object's
// ACL.
int Command_setmeta(CommandArgs args, AWS& aws, int* count);
void Help_setmeta();

// S3ObjectCallback of the listing mode; user_data: a bool, simulate.
int SetMetaObjectCallback(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                          const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                          void* user_data);

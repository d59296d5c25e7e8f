#pragma once
#include <string>

#include "s3client/result_data.hpp"

// A command that keeps an object's ACL reads it first (GET ?acl); when that
// read is refused (403) the command stops there, and its error line says so
// after the service's words: "Reading the ACL of OBJECT, which KEEPER keeps,
// was refused: OUTCOME." (KEEPER: the flag or command that keeps it, such as
// -keep:acl or setmeta; OUTCOME: what was therefore not done, such as "no
// copy was made"). Any other result is left as it is: a refused request that
// was not an ACL read, and one that already carries a remark (a later step,
// such as an ACL put back, explains its own failure).
void NoteKeptAclReadRefusal(AWS_RESULT_DATA& result, const std::string& object,
                            const std::string& keeper, const std::string& outcome);

// What setmeta, which always keeps the ACL, did not do when it stopped there.
inline constexpr const char* kMetadataNotChanged = "its metadata was not changed";

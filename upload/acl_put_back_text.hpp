#pragma once
#include <string>

#include "upload/upload_thread_parms.hpp"

// What a file's error says of its object when the ACL that was to be put on
// it after it was made (one that grant headers cannot carry) is not on it:
// that the object holds its owner's grants only, why that ACL is not on it,
// and the ACL itself, so that nothing the user had is lost.
//   stopped: what kept it off ("putting it back failed");
//   certain: the object was made; else it may have been ("If the upload was
//            stored, ...").
std::string AclNotPutBackText(const UPLOAD_THREAD_PARMS& job, const std::string& stopped,
                              bool certain);

// The same when putting it back may have been carried out and the ACL could
// not be read back: the object holds the uploaded file, and whether it holds
// that ACL is not known; the ACL follows.
std::string AclPutBackUnknownText(const UPLOAD_THREAD_PARMS& job);

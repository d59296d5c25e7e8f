#pragma once
#include "upload/upload_thread_parms.hpp"

// The work of one transfer slot's thread: the upload of its job (nothing for
// a pseudo upload). Returns 1 when the request failed, else 0; the outcome
// itself is in the job's transport object.
int PutObjectMulti(UPLOAD_THREAD_PARMS& job);

#pragma once
#include <string>
#include <vector>

struct AWS_RESULT_DATA;

// The advice the error line itself carries for an access key ID the service
// does not know.
inline constexpr const char* kKeyIdAdvice =
    "Set / load the correct Access Key ID using commands 'saveauth' or 'loadauth'";

// What the user can do about an error reply, for the codes a user of the
// commands meets and for a refusal without a body (a HEAD reply has none):
// each hint a sentence that names the command to use, or, for a copy the
// service refuses as not implemented, one that says that the refusal is the
// service's. Empty when nothing is known to help. For a result that holds an
// HTTP error reply; the key ID advice is not among them (the line holds it
// already).
std::vector<std::string> ErrorReplyHints(const AWS_RESULT_DATA& result);

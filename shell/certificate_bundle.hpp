#pragma once
#include <string>

class AWS;

// The certificate-authority bundle that belongs to this build.
inline constexpr const char* kCertificateBundleName = "Corvantis.crt";
// The MD5 digest (lower-case hex) the bundle must have: that of the bundle a
// build ships (CMake option CORVANTIS_CA_BUNDLE), empty when it ships none.
// Without a matching bundle, requests use the system's CA store.
extern const char* const kCertificateBundleMD5;

// The bundle's path: the program's folder, then the current folder, then
// each folder of PATH; empty when it is in none of them.
std::string FindCertificateBundle();

// Looks for the bundle, checks its digest and hands a matching one to the
// client; prints a warning when it is unreadable or changed, and when it is
// missing at verbosity 2 or more (the options must be loaded first).
void SetUpCertificateBundle(AWS& aws);

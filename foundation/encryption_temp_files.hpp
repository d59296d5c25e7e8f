#pragma once
#include <string>

// Names for the temporary encrypted copies of files being uploaded. They live
// in a private folder of the user, so that nobody else can read the copies or
// slip a file or link in under a name we are about to use.

// The folder for temporary encrypted copies, ending with '/': "corvantis-"
// and the user id under $TMPDIR (else /tmp), created 0700 when missing and
// accepted only when it is a real folder owned by the user. Empty on failure.
std::string GetTempFolder();

// Eight upper-case hexadecimal digits from the system's random source
// ("00000001" when the source fails).
std::string GetRandomHex8();

// Picks and creates (empty, 0600, with O_EXCL) a free name in the folder for
// the encrypted copy of the file: the file's name, then ".1" ... ".99" on
// later tries, or "~s3tmp1" ... "~s3tmp10" for the last ten, then "." eight
// random hex digits and ".enc". The folder must end with '/'. Empty when no
// name could be created.
std::string GetEncryptionTempFileName(const std::string& folder, const std::string& file_path);

// The candidate name of one try, without creating anything.
std::string EncryptionTempFileCandidate(const std::string& folder, const std::string& file_path,
                                        int attempt, const std::string& random_hex);

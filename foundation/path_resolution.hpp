#pragma once
#include <string>

// Normalisation of typed paths with "." and ".." as pure text. Both '/' and
// '\' separate; a drive ("c:"), a network root ("//host/") or a leading
// separator form a root that ".." never removes.

// The normalised path. backslashes asks for '\' as the separator of the
// result; keepLastPart keeps the text after the last '/' out of the
// normalisation (a regular expression, for example) and appends it unchanged.
std::string resolve_path(const std::string& path, bool backslashes, bool keepLastPart);

// Joins base and tail with one separator and resolves the whole.
std::string append_path_and_resolve(const std::string& base, const std::string& tail,
                                    bool backslashes, bool keepLastPart);

// An S3 target typed by the user resolved against the current S3 location
// (location, "/" and typed joined; a leading '/' typed below the top is no
// root; "." and ".." resolved, keep_last_part as above). Only '/' separates:
// a backslash is a character of an object's name, as in the keys that put
// makes of local file names. The one root is the service's "/": "//" and "/"
// are both the list of buckets, never a network root, and no "c:" is a drive.
// After the bucket name an empty piece is part of the key: "/B/a//b.txt"
// names the key "a//b.txt", never "a/b.txt".
std::string ResolveS3Path(const std::string& location, const std::string& typed,
                          bool keep_last_part);

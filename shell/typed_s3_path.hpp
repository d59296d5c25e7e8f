#pragma once
#include <string>

// Command lines the program prints for the user to type name their targets
// as the command resolves them at the prompt where the line is printed: a
// leading "/" does not make a path absolute there, so another bucket is
// reached with "../" from inside a bucket.

// True when the text is well-formed UTF-8 that a typed token can carry as it
// is: no double quote (the tokenizer drops it) and no control character.
bool TypeableAsToken(const std::string& text);

// The first way to write the S3 path `path` ("/B/..."), followed by `tail`,
// from the current location that resolves back to `resolved` (as targets
// resolve, keep_last_part as there) and can be typed as one token: below the
// location, the part after it; else up to the top with "../" and down again.
// Quoted when it holds a blank, "./" put before a leading "-" (which would
// read as a flag); "" when no way can be typed.
std::string TypedS3Path(const std::string& path, const std::string& tail,
                        const std::string& resolved, bool keep_last_part);

// The same for the path itself, resolved as typed.
std::string TypedS3Path(const std::string& path);

#pragma once
#include <cstdint>
#include <string>

class AWS_S3_Object;

// "(delete marker)", "(latest version)", "(previous version) [#N]" for the
// entries of a versions listing; empty for any other entry.
std::string VersionMark(const AWS_S3_Object& entry);

// The end of a per-object line of del and restore: bucket/key, the version
// mark and " (ID:<version>)" for a version entry, then " (i of n)" and a line
// end.
std::string ObjectLineTail(const AWS_S3_Object& entry, const std::string& bucket, uint64_t index,
                           uint64_t total);

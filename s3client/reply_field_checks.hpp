#pragma once
#include <string>

#include "s3client/result_data.hpp"
#include "s3client/xml_tree.hpp"

// The fields of a reply document the program reads one value of must hold
// exactly one: a boolean field (IsTruncated, IsLatest) reads "true" or
// "false", and a field that names one thing (a key, a marker, a size, an
// ETag, IsTruncated itself...) appears at most once in its element. A reader
// would otherwise pick one reading of a reply that has several: an unknown
// boolean taken as false ends a listing early, and of two keys the first
// would be acted on.
// False, with the result telling which field, when the document is refused.
bool CheckDocumentFields(const XmlTree& root, const std::string& root_name,
                         AWS_RESULT_DATA& result);

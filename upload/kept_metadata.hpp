#pragma once
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/metadata_list.hpp"

// True for the metadata names that -keep:meta puts back after the upload:
// user metadata ("x-amz-meta-NAME"), but not the names every upload writes
// anew ("x-amz-meta-corvants-..."), which must keep their new values.
bool IsPutBackMetadataName(const std::string& name);

// The metadata of an existing object that -keep:meta puts back: its headers
// whose names IsPutBackMetadataName takes.
HeaderMap KeptMetadataHeaders(const HeaderMap& object_headers);

// The same as "name:value" items.
MetadataList KeptMetadataList(const HeaderMap& kept_headers);

#pragma once
#include "s3client/header_map.hpp"
#include "s3client/metadata_list.hpp"

// The metadata of an existing object that -keep:meta puts back after the
// upload: its own "x-amz-meta-" headers, without the ones every upload
// writes anew ("x-amz-meta-corvants-..."), which must keep their new values.
HeaderMap KeptMetadataHeaders(const HeaderMap& object_headers);

// The same as "name:value" items.
MetadataList KeptMetadataList(const HeaderMap& kept_headers);

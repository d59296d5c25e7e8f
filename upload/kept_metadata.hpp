#pragma once
#include <string>

#include "s3client/header_map.hpp"
#include "s3client/metadata_list.hpp"
#include "s3client/s3_object.hpp"

// True for the metadata names that -keep:meta keeps from the object an
// upload replaces: user metadata ("x-amz-meta-NAME"), but not the names every
// upload writes anew ("x-amz-meta-corvants-..."), which must keep their new
// values.
bool IsPutBackMetadataName(const std::string& name);

// The metadata of an existing object that -keep:meta keeps: its headers
// whose names IsPutBackMetadataName takes.
HeaderMap KeptMetadataHeaders(const HeaderMap& object_headers);

// What an upload over an object that existed sends with the request that
// makes the new object (the PUT, the multipart start, the copy of an
// identical object), so that the object holds what is kept from its first
// moment: with -keep:meta the typed entries with the kept metadata merged
// over them (a kept name replaces a typed one in any letter case, empty
// values included); with -keep:acl the kept ACL in place of the typed canned
// ACL and ACL entries: as grant headers, or as no ACL header at all when it
// is its owner's FULL_CONTROL alone. A kept ACL that grant headers cannot
// carry is put back after the upload instead (acl_put_back, with the reason
// in acl_refusal): the upload then sends no ACL, which leaves the object its
// owner's until then.
struct KeptUploadSettings {
  std::string canned_acl;
  MetadataList metadata;
  std::string acl_put_back;
  std::string acl_refusal;
};
KeptUploadSettings KeptUploadSettingsOf(const std::string& canned_acl, const MetadataList& typed,
                                        const AWS_S3_Object& kept, bool keep_meta, bool keep_acl);

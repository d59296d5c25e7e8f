/*
 * Works out what an upload over an existing object sends so that -keep:meta and -keep:acl carry
 * over that object's user metadata and ACL. Names under the program's own x-amz-meta-corvants-
 * prefix are never carried over.
 */
#include "upload/kept_metadata.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include "s3client/acl_grant_headers.hpp"
#include "s3client/copy_kept_headers.hpp"

namespace {

constexpr const char* kOwnMetadataPrefix = "x-amz-meta-corvants-";

// The typed entries, less those a kept name replaces, then the kept ones.
MetadataList MergeKeptMetadata(const MetadataList& typed, const HeaderMap& kept) {
  MetadataList merged;
  for (const std::string& entry : typed) {
    // A typed entry is dropped when the kept headers hold the same name in any letter case, so the
    // kept value wins.
    if (FindHeaderNoCase(kept, MetadataEntryName(entry)) == kept.end()) merged.push_back(entry);
  }
  AppendMetadataToList(kept, merged);
  return merged;
}

}  // namespace

bool IsPutBackMetadataName(const std::string& name) {
  return IsUserMetadataName(name) && !boost::algorithm::istarts_with(name, kOwnMetadataPrefix);
}

HeaderMap KeptMetadataHeaders(const HeaderMap& object_headers) {
  HeaderMap kept;
  for (const auto& [name, value] : object_headers) {
    if (IsPutBackMetadataName(name)) kept[name] = value;
  }
  return kept;
}

KeptUploadSettings KeptUploadSettingsOf(const std::string& canned_acl, const MetadataList& typed,
                                        const AWS_S3_Object& kept, bool keep_meta, bool keep_acl) {
  KeptUploadSettings settings{canned_acl, typed, "", ""};
  // An empty key means no object existed: the typed canned ACL and metadata go out unchanged.
  if (kept.Key.empty()) return settings;
  if (keep_meta) settings.metadata = MergeKeptMetadata(typed, kept.headers);
  if (!keep_acl) return settings;
  settings.canned_acl.clear();
  // With -keep:acl, the typed canned ACL and ACL entries are removed, so that only the kept ACL
  // applies.
  RemoveAclEntries(settings.metadata);
  const AclGrants grants = GrantsOfAcl(kept.ACL.ACL);
  if (grants.Sendable()) {
    const MetadataList entries = GrantEntries(grants.grants);
    settings.metadata.insert(settings.metadata.end(), entries.begin(), entries.end());
  } else {
    // Grant headers cannot carry it: no ACL is sent, and the ACL and the reason are returned to be
    // put on after the upload.
    settings.acl_put_back = kept.ACL.ACL;
    settings.acl_refusal = grants.refusal;
  }
  return settings;
}

#pragma once
#include <string>

class AWS;

// URL and canonical resource of a request on one object: the bucket's base
// URL or name, "/", the encoded key, and the query (which starts with "?").
// An empty key would make them those of the bucket itself (DELETE removes an
// empty bucket, "?acl" is the bucket's ACL): AWS::Send refuses such a target
// with nothing sent, judging the key as it stands in the resource. Only the
// bucket's own requests address the bucket.
struct ObjectTarget {
  std::string url;
  std::string resource;
  std::string bucket;
  bool names_object = false;  // an object request, not one of the bucket's own
};

ObjectTarget TargetOf(const AWS& client, const std::string& bucket, const std::string& key,
                      const std::string& query = std::string());

// A request on the bucket itself through one of its sub-resources ("?acl").
ObjectTarget BucketTargetOf(const AWS& client, const std::string& bucket, const std::string& query);

// A value for a query, unencoded but for the few characters that would break
// the query: "#", "&", "?", "%", blanks, controls and non-ASCII bytes. Every
// ID that goes into a query (typed, or handed out by the server) goes
// through it.
std::string EscapeQueryValue(const std::string& value);

// "?versionId=" and the escaped id, or "" without an id; with `appended` the
// form that follows another query ("&versionId=").
std::string VersionQuery(const std::string& version_id, bool appended = false);

// "?uploadId=" (with `appended` "&uploadId=") and the escaped upload id.
std::string UploadIdQuery(const std::string& upload_id, bool appended = false);

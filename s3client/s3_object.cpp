/*
 * Copies, clears and fills listed S3 objects. The copy constructor and copy assignment copy every
 * member by hand, because the atomic work state cannot be copied directly. The header helpers take
 * ETag, size and time from a fetched header map, and drop header names in any letter case.
 */
#include "s3client/s3_object.hpp"

#include "foundation/text_lists.hpp"

// lParam is atomic and has no copy constructor, so only its current value is loaded; the result
// pointer is copied, so both objects share one record.
AWS_S3_Object::AWS_S3_Object(const AWS_S3_Object& other)
    : Key(other.Key),
      Bucket(other.Bucket),
      LastModified(other.LastModified),
      ETag(other.ETag),
      Size(other.Size),
      OwnerID(other.OwnerID),
      OwnerDisplayName(other.OwnerDisplayName),
      StorageClass(other.StorageClass),
      headers(other.headers),
      ACL(other.ACL),
      VersionId(other.VersionId),
      lParam(other.lParam.load()),
      result(other.result),
      folder(other.folder),
      versionIndex(other.versionIndex),
      flags(other.flags) {}

// Skipping self-assignment avoids copying each member onto itself.
AWS_S3_Object& AWS_S3_Object::operator=(const AWS_S3_Object& other) {
  if (this == &other) return *this;
  Key = other.Key;
  Bucket = other.Bucket;
  LastModified = other.LastModified;
  ETag = other.ETag;
  Size = other.Size;
  OwnerID = other.OwnerID;
  OwnerDisplayName = other.OwnerDisplayName;
  StorageClass = other.StorageClass;
  headers = other.headers;
  ACL = other.ACL;
  VersionId = other.VersionId;
  // The atomic is copied by loading the value and storing it, not by assigning one atomic to
  // another.
  lParam.store(other.lParam.load());
  result = other.result;
  folder = other.folder;
  versionIndex = other.versionIndex;
  flags = other.flags;
  return *this;
}

// Assigning a freshly constructed object resets flags, lParam and the result pointer as well as
// the data fields.
void AWS_S3_Object::Clear() {
  *this = AWS_S3_Object();
}

void AWS_S3_Object::SetFromResponseHeaders() {
  std::string value;
  if (GetHeaderInto(headers, "ETag", value, true)) ETag = value;
  // Quotes are removed even when no ETag header came, so an ETag already stored loses its quotes
  // too.
  std::erase(ETag, '"');
  uint64_t size = 0;
  if (GetHeaderUInt64(headers, "Content-Length", size, true)) Size = size;
  boost::posix_time::ptime time;
  if (GetHeaderTime(headers, "Last-Modified", time, true)) LastModified = time;
}

void AWS_S3_Object::RemoveTransportHeaders() {
  for (const char* name :
       {"Accept-Ranges", "Date", "Server", "x-amz-request-id", "Transfer-Encoding", "x-amz-id-2"}) {
    RemoveHeaderInAnyCase(headers, name);
  }
}

void AWS_S3_Object::RemoveContentHeaders() {
  RemoveHeaderList("ETag|Content-Length|Last-Modified");
}

void AWS_S3_Object::RemoveHeaderList(const std::string& names) {
  std::vector<std::string> list;
  // Each piece between "|" characters names one header; "ETag|Size" removes both.
  SplitString(names, list, "|", true);
  for (const std::string& name : list) RemoveHeaderInAnyCase(headers, name);
}

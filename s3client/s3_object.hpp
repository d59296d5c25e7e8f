#pragma once
#include <atomic>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cstdint>
#include <map>
#include <string>

#include "s3client/header_map.hpp"

struct AWS_RESULT_DATA;

// Work states of a listed object while a work queue handles it: request bits
// set by the requesting thread, and the outcome the worker stores last. An
// entry the queue discarded unsent (the abort flag stopped it) ends
// QUEUE_NOT_TAKEN instead.
inline constexpr uint32_t QUEUE_GET_ACL = 1;
inline constexpr uint32_t QUEUE_GET_METADATA = 2;
inline constexpr uint32_t QUEUE_DONE = 0xFFFF;
inline constexpr uint32_t QUEUE_ERROR = 0x10000;
inline constexpr uint32_t QUEUE_NOT_TAKEN = 0x20000;

// An object's access-control list: the policy document as the service sent
// it, and grantee -> permissions joined by "," in document order.
struct AWS_S3_ACL {
  std::string ACL;
  std::map<std::string, std::string> grants;

  void Clear() {
    ACL.clear();
    grants.clear();
  }
};

// One S3 object as listed or read by HEAD, or a folder entry of a listing.
class AWS_S3_Object {
 public:
  static constexpr uint32_t kVersionEntry = 1;
  static constexpr uint32_t kDeleteMarker = 2;
  static constexpr uint32_t kLatestVersion = 4;
  static constexpr uint32_t kLocalMatch = 8;

  AWS_S3_Object() = default;
  // Member by member; the copy points to the same result record.
  AWS_S3_Object(const AWS_S3_Object& other);
  AWS_S3_Object& operator=(const AWS_S3_Object& other);

  // Every field back to its constructed value.
  void Clear();

  // ETag (quotes removed), Size and LastModified from the header map, the
  // names in any letter case; a missing header leaves its field unchanged.
  void SetFromResponseHeaders();
  // Drops the headers of the transport, keeping the object's own and its
  // metadata. Names in any letter case go: a copy that sends the object's
  // headers back must not send the reply's Date beside its own.
  void RemoveTransportHeaders();
  // Drops "ETag", "Content-Length" and "Last-Modified".
  void RemoveContentHeaders();
  // Drops every header named in a "|"-separated list, in any letter case.
  void RemoveHeaderList(const std::string& names);

  void SetVersionEntry(bool on) { SetFlag(kVersionEntry, on); }
  bool IsVersionEntry() const { return (flags & kVersionEntry) != 0; }
  void SetDeleteMarker(bool on) { SetFlag(kDeleteMarker, on); }
  bool IsDeleteMarker() const { return (flags & kDeleteMarker) != 0; }
  void SetIsLatest(bool on) { SetFlag(kLatestVersion, on); }
  // Only an entry of a versions listing can be the latest version.
  bool IsLatestVersion() const { return IsVersionEntry() && (flags & kLatestVersion) != 0; }
  void SetLocalMatch(bool on) { SetFlag(kLocalMatch, on); }
  bool HasLocalMatch() const { return (flags & kLocalMatch) != 0; }
  void SetVersionIndex(uint16_t index) { versionIndex = index; }
  uint16_t GetVersionIndex() const { return versionIndex; }

  std::string Key;     // UTF-8 key, or the prefix of a folder entry
  std::string Bucket;  // set by HEAD, empty in listing entries
  boost::posix_time::ptime LastModified{boost::posix_time::not_a_date_time};
  std::string ETag;  // without quotes
  uint64_t Size = 0;
  std::string OwnerID;
  std::string OwnerDisplayName;
  std::string StorageClass;
  HeaderMap headers;  // HTTP headers and x-amz-meta-* metadata, as fetched
  AWS_S3_ACL ACL;
  std::string VersionId;
  // Work state; a worker stores its outcome with an exchange as its last
  // step, which publishes its earlier writes to the owner.
  std::atomic<uint32_t> lParam{0};
  AWS_RESULT_DATA* result = nullptr;  // not owned
  bool folder = false;
  uint16_t versionIndex = 0;
  uint32_t flags = 0;

 private:
  void SetFlag(uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
};

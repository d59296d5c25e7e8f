#pragma once
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/bandwidth_throttle.hpp"
#include "s3client/acl_owner.hpp"
#include "s3client/http_handle.hpp"
#include "s3client/kept_http_handle.hpp"
#include "s3client/listing_flags.hpp"
#include "s3client/metadata_list.hpp"
#include "s3client/object_callbacks.hpp"
#include "s3client/object_detail_filters.hpp"
#include "s3client/object_expectation.hpp"
#include "s3client/s3_grants.hpp"
#include "s3client/signing_key_cache.hpp"
#include "s3client/transfer_statistics.hpp"
#include "s3client/xml_replies.hpp"

struct AWS_RESULT_DATA;
struct CopySourceRead;
struct ObjectTarget;
class AWS;
class AWS_IO;
struct SendCall;
struct MD5_INDEX;

// Called before each retry with the failed attempt's result, the number of the
// retry about to be made (1 for the first) and the client; non-zero stops.
using AWS_RETRY_CALLBACK = int (*)(const AWS_RESULT_DATA& result, uint32_t retry_number,
                                   AWS& client);

inline constexpr int32_t kDefaultQMaxThreads = 20;
inline constexpr int64_t kMaxMD5RecalcLimit = 4294967295LL;
inline constexpr const char* kDefaultProxyServer = "auto";
// Suffix of the Backblaze B2 S3-compatible endpoints, compared without case.
inline constexpr const char* kBackblazeEndPointSuffix = ".backblazeb2.com";
// Host of the S3 transfer-acceleration endpoint.
inline constexpr const char* kAccelerateEndPoint = "s3-accelerate.amazonaws.com";

// The S3 client object: one per run, owned by main and handed by reference to
// every command handler. Settings other than the region change only between
// commands; the region may be rewritten by a request's recovery while other
// requests run, so it lives under a lock of its own.
class AWS : public AWSReplyReaders {
 public:
  AWS(std::string access_key_id, std::string secret_access_key, std::string auth_name);
  AWS(const AWS&) = delete;
  AWS& operator=(const AWS&) = delete;

  void SetAuth(std::string access_key_id, std::string secret_access_key, std::string auth_name);
  void GetAuth(std::string& access_key_id, std::string& secret_access_key,
               std::string& auth_name) const;
  // Signature V4 keys kept for the current credentials (none after SetAuth).
  std::size_t CachedSigningKeys() const { return signing_keys_.Size(); }

  void SetVerbosity(int verbosity);
  int GetVerbosity() const { return verbosity_; }
  void SetProtocol(std::string protocol);
  std::string GetProtocol() const { return protocol_; }
  void SetEndPoint(std::string endpoint);
  // The endpoint may be switched (acceleration off) while upload threads
  // build requests: it is read and written under its own lock.
  std::string GetEndPoint() const;
  void SetRegion(std::string region);
  std::string GetRegion() const;
  void SetDefaultRegion(std::string region) { default_region_ = std::move(region); }
  void SetUseV4Sign(bool on) { use_v4_sign_ = on; }
  bool GetUseV4Sign() const { return use_v4_sign_; }
  void SetUsePathStyle(bool on) { use_path_style_ = on; }
  bool GetUsePathStyle() const { return use_path_style_; }
  void SetCertificateFile(std::string path);
  std::string GetCertificateFile() const { return certificate_file_; }
  void SetDisableCertValidation(bool on);
  bool GetDisableCertValidation() const { return disable_cert_validation_; }
  // Holds the protected form; callers protect with ProtectPassword first.
  void SetClientEncPwd(std::wstring protected_pwd) { client_enc_pwd_ = std::move(protected_pwd); }
  std::wstring GetClientEncPwd() const { return client_enc_pwd_; }
  // The password's protected form (passphrase layer only, so that a copied
  // settings store still opens) and back.
  static std::wstring ProtectPassword(const std::wstring& clear_pwd);
  static std::wstring UnprotectPassword(const std::wstring& protected_pwd);
  // The password in clear for the encryption program; empty when not set or
  // when the stored form cannot be opened here.
  std::wstring GetClientEncPwdClear() const;
  void SetClientEncPwdHint(std::wstring hint) { client_enc_pwd_hint_ = std::move(hint); }
  std::wstring GetClientEncPwdHint() const { return client_enc_pwd_hint_; }
  void SetQMaxThreads(int32_t threads) { qmax_threads_ = threads; }
  int32_t GetQMaxThreads() const { return qmax_threads_; }
  void SetProxyServer(std::string proxy);
  std::string GetProxyServer() const { return proxy_server_; }
  void SetRetryOnTimeout(bool on) { retry_on_timeout_ = on; }
  bool GetRetryOnTimeout() const { return retry_on_timeout_; }
  void SetMaxSizeMD5ExistCheck(uint64_t bytes) { max_size_md5_exist_check_ = bytes; }
  uint64_t GetMaxSizeMD5ExistCheck() const { return max_size_md5_exist_check_; }
  void SetMaxSizeMD5Recalc(int64_t bytes);
  int64_t GetMaxSizeMD5Recalc() const { return max_size_md5_recalc_; }
  void SetClientEncProgram(std::string name, std::string path, std::string parameters);
  void GetClientEncProgram(std::string& name, std::string& path, std::string& parameters) const;
  void SetRetry(uint32_t count, uint32_t wait_seconds, AWS_RETRY_CALLBACK callback);
  void GetRetry(uint32_t& count, uint32_t& wait_seconds) const;
  AWS_RETRY_CALLBACK GetRetryCallback() const { return retry_callback_; }
  void SetTimeout(uint32_t seconds) { timeout_ms_ = seconds * 1000U; }
  uint32_t GetTimeout() const { return timeout_ms_ / 1000U; }
  void SetTimeoutMs(uint32_t ms) { timeout_ms_ = ms; }
  uint32_t GetTimeoutMs() const { return timeout_ms_; }

  // The region used for signing: the user's region, else (with useV4sign) the
  // endpoint's region or the fallback region, else none.
  std::string GetEffectiveRegion() const;
  // The region named by the endpoint host, else the fallback region. An IP
  // address names no region.
  std::string GetEndPointRegion() const;
  // Signature V4 exactly when a signing region is known.
  bool UseV4Signature() const { return !GetEffectiveRegion().empty(); }

  void UpdateBackblazeFlag();
  bool IsBackblazeEndPoint() const { return backblaze_; }

  // The abort flag is set by the Esc watcher and read by every transfer and
  // listing loop on other threads; the command loop clears it after a command.
  // Connections of a stopped command are not reused.
  std::atomic<bool>* GetAbortFlag() { return &abort_flag_; }
  bool IsAborted() const { return abort_flag_.load(); }
  void SetAbortFlag(bool value);
  // A command begins: what held for the one before only is forgotten (a
  // requester lookup that failed, see Requester). The command loop calls it
  // before every command.
  void StartCommand();

  // Requests sent without a holder on the thread that made the client share
  // one kept handle, so that its connection serves command after command. A
  // change of endpoint, protocol, proxy or certificate settings, a transport
  // error and a raised abort flag make it start afresh. CloseConnections
  // closes it (on that thread, before the HTTP library is shut down).
  void CloseConnections() { kept_handle_.Drop(); }

  // Bandwidth throttle of uploads, shared by all upload threads.
  void ResetBandwidth() { throttle_.Reset(true); }
  uint32_t SetMaxBandwidth(uint32_t kilobytes_per_second) {
    return throttle_.SetMaxBandwidth(kilobytes_per_second);
  }
  CDelayer* GetDelayer() { return &throttle_; }

  // Transfer statistics of the running command.
  AWS_Statistics* GetStatisticsRecord() { return &statistics_; }
  AWS_StatisticsData GetStatistics() { return statistics_.Snapshot(); }
  void ResetStatistics() { statistics_.Reset(); }
  void SetStatisticsTotals(uint32_t files, uint64_t bytes) { statistics_.SetTotals(files, bytes); }
  void AdjustStatisticsToDo(uint64_t a, uint64_t b) { statistics_.AdjustToDo(a, b, 0); }
  void AddPartsToDo(uint32_t count) { statistics_.AddPartsToDo(count); }
  void SetRunningThreads(uint32_t count) { statistics_.SetRunningThreads(count); }
  void AddCompleted(uint64_t bytes) { statistics_.AddCompleted(bytes); }
  void AddError(const std::string& name, uint64_t bytes, const std::string& error_text,
                uint32_t parts_uploaded, uint32_t parts_total) {
    statistics_.AddError(name, bytes, error_text, parts_uploaded, parts_total);
  }
  void AddWarning(const std::string& text) { statistics_.AddWarning(text); }
  void AddTransferredBytes(uint64_t bytes) { statistics_.AddTransferredBytes(bytes); }
  void AddDuplicated(const std::string& name, uint64_t bytes) {
    statistics_.AddDuplicated(name, bytes);
  }
  void AddSkipped(const std::string& name, uint64_t bytes) { statistics_.AddSkipped(name, bytes); }

  void EnableAccelerate();
  void DisableAccelerate();
  bool IsAccelerateOn() const { return !saved_endpoint_.empty(); }

  // Whether the service of the current endpoint was seen, in this run, to
  // keep an object's ETag of parts when the object is copied onto itself
  // (Ceph RGW does; AWS gives the copy the MD5 of its bytes).
  bool KeepsPartsETagOnSelfCopy() const;
  // Notes it for the current endpoint; false when it was noted already.
  bool NoteKeepsPartsETagOnSelfCopy();
  // The condition headers of a copy (see copy_condition.hpp) that the
  // service of an endpoint was seen, in this run, to refuse: a copy refused
  // for its headers went through once they were left out. The copies sent
  // to it go without them.
  std::set<std::string> CopyConditionsRefused(const std::string& endpoint) const;
  // Notes one; false when it was noted already.
  bool NoteCopyConditionRefused(const std::string& endpoint, const std::string& header);
  // A copy met a refusal that names no header (a front end's own page, an
  // empty 403), which may be one event (a rate limiter, a proxy dropping a
  // body), and went through without `header`. True when the last copy such
  // a refusal met before was met by the same one (`refusal`, its status and
  // body) and went through without it too, with no copy carrying it going
  // through in between: the header then counts as refused
  // (NoteCopyConditionRefused). Otherwise this refusal is kept for the next.
  bool NoteUnreadCopyRefusal(const std::string& endpoint, const std::string& header,
                             const std::string& refusal);
  // A copy carrying `header` went through: a refusal kept above is
  // forgotten.
  void NoteCopyConditionTaken(const std::string& endpoint, const std::string& header);

  // Base URL of a bucket, ending in "/": virtual-host style, or path style when
  // the option asks for it, when the endpoint is an IP address (which cannot
  // carry a bucket as a subdomain) or when a dotted bucket name would not
  // match the service's certificate over HTTPS.
  std::string GetBucketURL(const std::string& bucket) const;
  // True when bucket URLs are always path style: by the option or because the
  // endpoint is an IP address.
  bool UsesPathStyleUrls() const;
  // V4: the whole Authorization header line; V2: the Base64 signature alone.
  std::string CalculateSignature(AWS_IO& request, const std::string& resource,
                                 const std::string& method, int64_t request_time,
                                 const std::string& host, const std::string& path_and_query);
  // Performs one S3 request with its retries and recovery; the outcome is in
  // the request's result_data, response headers, ETag and body or sink.
  void Send(const std::string& url, const std::string& resource, const std::string& method,
            AWS_IO& request, HttpHandle* holder = nullptr);
  // The same for a request on one object (or a bucket's sub-resource): one
  // whose target names no key fails with nothing sent.
  void Send(const ObjectTarget& target, const std::string& method, AWS_IO& request,
            HttpHandle* holder = nullptr);

  // Bucket requests. The caller's transport object receives the outcome of
  // GetService, CreateBucket and DeleteBucket; GetBucketSubresource returns
  // the reply body (the service's error document on failure).
  void GetService(AWS_IO& request, HttpHandle* holder = nullptr);
  // The account's buckets; on failure the list keeps its old content.
  void ListBuckets(std::list<AWS_S3_Bucket>& buckets, AWS_RESULT_DATA& result,
                   HttpHandle* holder = nullptr);
  // The account the requests are signed as: the Owner the service names in
  // the list of buckets (GET /). It is asked for only when needed, once for
  // the credentials and endpoint in use (SetAuth forgets it). Only a list
  // naming an owner, or a refusal of the account (401, 403), holds for them;
  // any other answer (a page that is no list, one naming no owner, 408,
  // 429, another 4xx, 5xx, a reply cut short or lost) is asked for again at
  // the next call. A 408 or 429 is retried within the call, as a 503 is.
  // Once a call has failed so, the later ones of the same command (see
  // StartCommand) send their request once, with no retry cycle. Nothing when it is not known. The
  // request may run on for grace_ms after Esc.
  std::optional<AclOwner> Requester(HttpHandle* holder, uint32_t grace_ms);
  std::string GetBucketSubresource(const std::string& bucket, size_t index, AWS_RESULT_DATA& result,
                                   HttpHandle* holder = nullptr);
  void CreateBucket(const std::string& bucket, const std::string& location, AWS_IO& request,
                    HttpHandle* holder = nullptr);
  void DeleteBucket(const std::string& bucket, AWS_IO& request, HttpHandle* holder = nullptr);

  // Access-control lists of single objects (a key is needed: an empty one
  // fails with nothing sent), and the bucket's own list. The version id is
  // sent escaped as query values are.
  AWS_S3_Object GetObjectACL(const std::string& bucket, const std::string& key,
                             const std::string& version_id, const WildcardList* grantee_filter,
                             AWS_RESULT_DATA& result, HttpHandle* holder = nullptr);
  AWS_S3_Object GetBucketACL(const std::string& bucket, const WildcardList* grantee_filter,
                             AWS_RESULT_DATA& result, HttpHandle* holder = nullptr);
  void SetObjectCannedACL(const std::string& bucket, const std::string& key,
                          const std::string& canned_acl, AWS_RESULT_DATA& result,
                          HttpHandle* holder = nullptr, uint32_t cancel_grace_ms = 0);
  // A non-empty document is sent as it is (grants ignored); otherwise one
  // x-amz-grant-* header per non-empty grant list. A non-zero grace lets
  // the request go on that long after Esc.
  void SetObjectACL(const std::string& bucket, const std::string& key,
                    const std::string& acl_document, const AWS_S3_Grants* grants,
                    AWS_RESULT_DATA& result, HttpHandle* holder = nullptr,
                    uint32_t cancel_grace_ms = 0);

  // Listings. One page request on the caller's transport object.
  void ListObjectsPage(const std::string& bucket, const std::string& prefix,
                       const std::string& delimiter, int32_t max_keys, bool versions,
                       const std::string& marker, const std::string& version_id_marker,
                       AWS_IO& request, HttpHandle* holder = nullptr);
  // Pages through a folder into bucket.entries (see listing_driver.cpp).
  void ListObjects(AWS_S3_Bucket& bucket, AWS_RESULT_DATA& result, const std::string& prefix,
                   const std::string& delimiter, const std::string& pattern, uint32_t flags,
                   uint64_t* total_bytes, int32_t* excluded_count, uint64_t* excluded_bytes,
                   const WildcardList* header_filter, const WildcardList* grantee_filter,
                   const std::string& condition, int32_t max_keys, MD5_INDEX* md5_index,
                   HttpHandle* holder, S3ObjectCallback object_callback, void* user_data,
                   S3PageCallback page_callback, S3ProgressCallback progress_callback);
  // Removes the entries from start on that the pattern or the kind selection
  // drops; true when any was removed.
  static bool FilterListedObjects(std::list<AWS_S3_Object>& entries, const std::string& pattern,
                                  std::list<AWS_S3_Object>::iterator start, bool folders_only,
                                  bool files_only, bool regex, uint64_t* kept_objects,
                                  uint64_t* kept_folders, int32_t* excluded_count,
                                  uint64_t* excluded_bytes);
  // Appends a folder entry to folders for each new parent folder of the keys
  // from start on; returns how many were appended.
  static uint64_t AddFolderEntriesFromKeys(const std::list<AWS_S3_Object>& entries,
                                           std::list<AWS_S3_Object>::const_iterator start,
                                           std::list<AWS_S3_Object>& folders);

  // Single objects: headers, server-side copies, metadata changes.
  // cancel_grace_ms: how long after Esc the request may still run (none by
  // default: Esc cuts it at once).
  AWS_S3_Object HeadObject(const std::string& bucket, const std::string& key,
                           const std::string& version_id, const WildcardList* header_filter,
                           AWS_RESULT_DATA& result, HttpHandle* holder = nullptr,
                           uint32_t cancel_grace_ms = 0);
  // copy_metadata: "COPY" the source's metadata, else "REPLACE" it.
  AWS_S3_Object CopyObject(const std::string& source_bucket, const std::string& source_key,
                           const std::string& target_bucket, const std::string& target_key,
                           bool copy_metadata, const std::string& canned_acl,
                           const std::string& encryption, const std::string& storage_class,
                           const MetadataList* metadata, AWS_RESULT_DATA& result,
                           HttpHandle* holder = nullptr);
  // keep_acl: the copy carries the source's ACL as grant headers in place of
  // any typed ACL (canned, or x-amz-acl / x-amz-grant-* entries); an ACL
  // grant headers cannot carry is put on the copy after it is made, which
  // then goes out with no ACL header. When only that last step fails, the
  // copy's record is returned with the failure. `read`: what the caller read
  // of the source; without it, keep_acl reads the source's ETag (HEAD)
  // before its ACL. A copy of a source whose ETag is known takes that object
  // only: it is conditioned on the ETag (both headers, with a way back for
  // a service that refuses them: see copy_condition.hpp), and its reply is
  // checked before anything follows it (see copy_source_read.hpp); when it
  // took another writer's object, result.other_object is set and nothing
  // more is done. A copy replacing the metadata of a source whose HEAD read
  // shows a Swift large object, which the service would make empty, is not
  // sent: the result says so (see swift_large_object.hpp).
  AWS_S3_Object CopyObjectWithACL(const std::string& source_bucket, const std::string& source_key,
                                  const std::string& target_bucket, const std::string& target_key,
                                  bool copy_metadata, bool keep_acl, const std::string& canned_acl,
                                  const std::string& encryption, const std::string& storage_class,
                                  const MetadataList* metadata, AWS_RESULT_DATA& result,
                                  HttpHandle* holder = nullptr,
                                  const CopySourceRead* read = nullptr);
  // With an expectation, an object whose size or ETag differs is left as it
  // is and the result tells why. `known` is the object's HEAD when the caller
  // has just read it (nothing changed it since): it is not read again. With
  // acl_headers (the ACL the caller knows the object holds, as x-amz-acl or
  // x-amz-grant-* headers) the copy carries them and keep_acl is not used.
  // The copy is conditioned on the ETag read; `also` adds what the caller
  // knows a copy of the object can show (its etag is not used).
  AWS_S3_Object SetObjectMetadata(const std::string& bucket, const std::string& key,
                                  const MetadataList& metadata, bool replace, bool keep_acl,
                                  AWS_RESULT_DATA& result, HttpHandle* holder = nullptr,
                                  const ObjectExpectation* expected = nullptr,
                                  const AWS_S3_Object* known = nullptr,
                                  const HeaderMap* acl_headers = nullptr,
                                  const CopySourceRead* also = nullptr);

  // Deletion of one object, and of a listing or a given list on worker
  // threads, reported in list order; returns the number of non-folder
  // entries. objects: a list to delete instead of listing the folder.
  void DeleteObject(const std::string& bucket, const std::string& key,
                    const std::string& version_id, bool head_first, AWS_RESULT_DATA& result,
                    HttpHandle* holder = nullptr);
  uint64_t DeleteObjectMulti(const std::string& bucket, const std::string& prefix,
                             const std::string& pattern, AWS_RESULT_DATA& result, bool recursive,
                             bool regex, bool simulate, bool versions, const std::string& condition,
                             S3ObjectCallback callback, void* callback_data,
                             S3ConfirmCallback confirm, uint64_t threshold,
                             std::list<AWS_S3_Object>* objects, AWS_Statistics* statistics,
                             HttpHandle* holder = nullptr);
  uint64_t DeleteObjectList(const std::string& bucket, std::list<AWS_S3_Object>& objects,
                            AWS_RESULT_DATA& result, bool simulate, S3ObjectCallback callback,
                            void* callback_data, S3ConfirmCallback confirm, uint64_t threshold,
                            AWS_Statistics* statistics, HttpHandle* holder = nullptr);

  // ACL and metadata changes over a listing, one object after the other;
  // return the number of non-folder entries. When any object failed, the
  // result ends holding the first failure.
  uint64_t SetObjectACLMulti(const std::string& bucket, const std::string& prefix,
                             const std::string& pattern, const std::string& canned_acl,
                             const AWS_S3_Grants* grants, AWS_RESULT_DATA& result, bool recursive,
                             bool regex, bool simulate, const std::string& condition,
                             S3ObjectCallback callback, void* callback_data,
                             HttpHandle* holder = nullptr);
  uint64_t SetObjectMetadataMulti(const std::string& bucket, const std::string& prefix,
                                  const std::string& pattern, const MetadataList& metadata,
                                  bool replace, AWS_RESULT_DATA& result, bool recursive, bool regex,
                                  bool simulate, const std::string& condition,
                                  S3ObjectCallback callback, void* callback_data,
                                  HttpHandle* holder = nullptr);

  // Multipart uploads. Complete and list parts leave their outcome in the
  // caller's transport object.
  void CompleteMultipartUpload(const std::string& bucket, const std::string& key,
                               const std::string& upload_id, const std::vector<UPLOAD_PART>& parts,
                               AWS_IO& request, HttpHandle* holder = nullptr);
  // Appends every part of the upload, following truncated replies.
  void ListParts(const std::string& bucket, const std::string& key, const std::string& upload_id,
                 std::vector<UPLOAD_PART>& parts, AWS_IO& request, HttpHandle* holder = nullptr);
  // Adds every upload in progress, following truncated replies; the marker
  // starts the listing after that key.
  void ListMultipartUploads(const std::string& bucket, const std::string& prefix,
                            const std::string& delimiter, int32_t max_keys,
                            const std::string& marker, AWS_S3_Uploads& uploads,
                            AWS_RESULT_DATA& result, HttpHandle* holder = nullptr);
  // True when the upload is gone afterwards: aborted, or found gone (404
  // NoSuchUpload), which is also what the retry of an abort whose reply was
  // lost is answered. The result holds the last reply either way.
  bool AbortMultipartUpload(const std::string& bucket, const AWS_S3_Upload& upload,
                            AWS_RESULT_DATA& result, HttpHandle* holder = nullptr);

  // Restore of archived objects: one, or a listing on worker threads as
  // deletion does.
  void RestoreObject(const std::string& bucket, const std::string& key,
                     const std::string& version_id, bool head_first, int32_t days,
                     const std::string& tier, AWS_RESULT_DATA& result,
                     HttpHandle* holder = nullptr);
  uint64_t RestoreObjectMulti(const std::string& bucket, const std::string& prefix,
                              const std::string& pattern, AWS_RESULT_DATA& result, int32_t days,
                              const std::string& tier, bool recursive, bool regex, bool simulate,
                              bool versions, const std::string& condition,
                              S3ObjectCallback callback, void* callback_data,
                              S3ConfirmCallback confirm, uint64_t threshold,
                              HttpHandle* holder = nullptr);

 private:
  void SendAttempt(SendCall& call, const std::string& url, const std::string& resource,
                   const std::string& method, AWS_IO& request, HttpHandle* holder);
  void PerformAttempt(SendCall& call, const std::string& url, const std::string& resource,
                      const std::string& method, AWS_IO& request, HttpConnections& connections);
  void ApplyRecoveryRules(SendCall& call, AWS_IO& request);
  bool PrepareRetry(SendCall& call, AWS_IO& request);
  bool ConnectionSpoiled(const SendCall& call, const AWS_IO& request) const;
  AWS_S3_Object ReadACL(const ObjectTarget& target, const std::string& key,
                        const WildcardList* grantee_filter, AWS_RESULT_DATA& result,
                        HttpHandle* holder);
  std::string ResolveProxy(std::string& bypass) const;
  // No connection made before this call is used again.
  void RenewConnections() { ++connection_generation_; }
  void NoteRequestStart();
  void NoteNetworkRetry();

  std::string access_key_id_;
  std::string secret_access_key_;
  std::string auth_name_;
  int verbosity_ = 0;
  std::string protocol_;
  std::string endpoint_;
  std::string region_;
  std::string default_region_;
  bool use_v4_sign_ = false;
  bool use_path_style_ = false;
  std::string certificate_file_;
  bool disable_cert_validation_ = false;
  std::wstring client_enc_pwd_;
  std::wstring client_enc_pwd_hint_;
  int32_t qmax_threads_ = kDefaultQMaxThreads;
  std::string proxy_server_ = kDefaultProxyServer;
  bool retry_on_timeout_ = false;
  uint64_t max_size_md5_exist_check_ = 0;
  int64_t max_size_md5_recalc_ = kMaxMD5RecalcLimit;
  std::string client_enc_program_;
  std::string client_enc_program_path_;
  std::string client_enc_parms_;
  uint32_t retry_count_ = 0;
  uint32_t retry_wait_ = 0;
  AWS_RETRY_CALLBACK retry_callback_ = nullptr;
  uint32_t timeout_ms_ = 0;
  bool backblaze_ = false;
  std::atomic<bool> abort_flag_{false};
  AWS_Statistics statistics_;
  CDelayer throttle_;
  std::string saved_endpoint_;
  mutable std::mutex region_mutex_;
  mutable std::mutex endpoint_mutex_;
  std::set<std::string> parts_etag_endpoints_;                            // under endpoint_mutex_
  std::map<std::string, std::set<std::string>> refused_copy_conditions_;  // the same
  // endpoint -> header -> the unread refusal a copy last went through without it
  std::map<std::string, std::map<std::string, std::string>> unread_copy_refusals_;  // the same
  // The requester as the bucket list named it, for the credentials and
  // endpoint in requester_for_ (empty: not asked yet), and the credentials
  // and endpoint whose lookup failed in the running command.
  std::mutex requester_mutex_;
  std::string requester_for_;
  std::optional<AclOwner> requester_;
  std::string requester_failed_for_;
  SigningKeyCache signing_keys_;
  KeptHttpHandle kept_handle_;
  std::atomic<std::uint64_t> connection_generation_{0};
};

// The body of a bucket creation that names a location.
std::string BucketCreationBody(const std::string& location);

// Puts the endpoint back on every way out of a command that switched to the
// transfer-acceleration endpoint.
class CAccelerateScope {
 public:
  explicit CAccelerateScope(AWS* client) : client_(client) {}
  CAccelerateScope(const CAccelerateScope&) = delete;
  CAccelerateScope& operator=(const CAccelerateScope&) = delete;
  ~CAccelerateScope() { Restore(); }
  void Enable() { client_->EnableAccelerate(); }
  void Restore() {
    if (client_->IsAccelerateOn()) client_->DisableAccelerate();
  }

 private:
  AWS* client_;
};

/*
 * Holds the S3 client's settings and what a run learns about each endpoint. Setters of connection
 * settings call RenewConnections only when the value really changes, and that bumps a generation
 * counter so that older connections are not reused. The region and the endpoint each sit under
 * their own mutex. The endpoint-keyed records of copy behaviour share endpoint_mutex_. SetAuth
 * forgets signing keys and every requester lookup, while StartCommand forgets only lookups that
 * failed. Acceleration saves the current endpoint before switching, and DisableAccelerate puts it
 * back.
 */
#include "s3client/aws_client.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <utility>

#include "foundation/endpoint_texts.hpp"
#include "foundation/protected_strings.hpp"
#include "s3client/trace_log.hpp"

AWS::AWS(std::string access_key_id, std::string secret_access_key, std::string auth_name)
    : access_key_id_(std::move(access_key_id)),
      secret_access_key_(std::move(secret_access_key)),
      auth_name_(std::move(auth_name)) {}

void AWS::SetAuth(std::string access_key_id, std::string secret_access_key, std::string auth_name) {
  access_key_id_ = std::move(access_key_id);
  secret_access_key_ = std::move(secret_access_key);
  auth_name_ = std::move(auth_name);
  // Keys kept for the old credentials must not sign with the new ones: the header promises none
  // remain after SetAuth.
  signing_keys_.Clear();
  // Credentials loaded again may be another account's.
  std::lock_guard<std::mutex> lock(requester_mutex_);
  requester_for_.clear();
  requester_failed_for_.clear();
}

void AWS::GetAuth(std::string& access_key_id, std::string& secret_access_key,
                  std::string& auth_name) const {
  access_key_id = access_key_id_;
  secret_access_key = secret_access_key_;
  auth_name = auth_name_;
}

void AWS::SetVerbosity(int verbosity) {
  verbosity_ = verbosity;
  SetTraceLevel(verbosity);
}

void AWS::SetProtocol(std::string protocol) {
  // The comparison uses the normalized form, so a protocol spelled differently but equal keeps the
  // connections; protocol_ is assigned only after the comparison.
  protocol = NormalizeProtocol(protocol);
  if (protocol != protocol_) RenewConnections();
  protocol_ = std::move(protocol);
}

void AWS::SetEndPoint(std::string endpoint) {
  {
    std::lock_guard<std::mutex> lock(endpoint_mutex_);
    // An unchanged endpoint returns early, skipping both the renewal and the Backblaze flag
    // update.
    if (endpoint == endpoint_) return;
    endpoint_ = std::move(endpoint);
  }
  RenewConnections();
  UpdateBackblazeFlag();
}

std::string AWS::GetEndPoint() const {
  std::lock_guard<std::mutex> lock(endpoint_mutex_);
  return endpoint_;
}

void AWS::SetProxyServer(std::string proxy) {
  if (proxy != proxy_server_) RenewConnections();
  proxy_server_ = std::move(proxy);
}

void AWS::SetCertificateFile(std::string path) {
  if (path != certificate_file_) RenewConnections();
  certificate_file_ = std::move(path);
}

void AWS::SetDisableCertValidation(bool on) {
  if (on != disable_cert_validation_) RenewConnections();
  disable_cert_validation_ = on;
}

// exchange returns the old value, so connections are renewed only on a change from true to false;
// false to true, or any repeat, leaves them in place.
void AWS::SetAbortFlag(bool value) {
  // Clearing a raised flag: a transfer may have been cut off mid-way.
  if (abort_flag_.exchange(value) && !value) RenewConnections();
}

// Only the failed marker is cleared; a requester that was found stays cached from command to
// command until SetAuth.
void AWS::StartCommand() {
  std::lock_guard<std::mutex> lock(requester_mutex_);
  requester_failed_for_.clear();
}

void AWS::SetRegion(std::string region) {
  std::lock_guard<std::mutex> lock(region_mutex_);
  region_ = std::move(region);
}

std::string AWS::GetRegion() const {
  std::lock_guard<std::mutex> lock(region_mutex_);
  return region_;
}

void AWS::SetMaxSizeMD5Recalc(int64_t bytes) {
  // Negative input and input above the limit both clamp to kMaxMD5RecalcLimit; for example, -1
  // becomes the limit and 1000 stays 1000.
  max_size_md5_recalc_ = (bytes < 0 || bytes > kMaxMD5RecalcLimit) ? kMaxMD5RecalcLimit : bytes;
}

void AWS::SetClientEncProgram(std::string name, std::string path, std::string parameters) {
  client_enc_program_ = std::move(name);
  client_enc_program_path_ = std::move(path);
  client_enc_parms_ = std::move(parameters);
}

void AWS::GetClientEncProgram(std::string& name, std::string& path, std::string& parameters) const {
  name = client_enc_program_;
  path = client_enc_program_path_;
  parameters = client_enc_parms_;
}

void AWS::SetRetry(uint32_t count, uint32_t wait_seconds, AWS_RETRY_CALLBACK callback) {
  retry_count_ = count;
  retry_wait_ = wait_seconds;
  retry_callback_ = callback;
}

void AWS::GetRetry(uint32_t& count, uint32_t& wait_seconds) const {
  count = retry_count_;
  wait_seconds = retry_wait_;
}

// For example, with an empty region and use_v4_sign_ off, the result is empty, and UseV4Signature
// then returns false.
std::string AWS::GetEffectiveRegion() const {
  std::string region = GetRegion();
  if (!region.empty()) return region;
  if (use_v4_sign_) return GetEndPointRegion();
  return std::string();
}

std::string AWS::GetEndPointRegion() const {
  // The labels of an IP address ("127.0.0.1:9000" gives "0") are no region.
  const std::string endpoint = GetEndPoint();
  if (IsIpAddressEndPoint(endpoint)) return default_region_;
  // When the host yields no region, default_region_ is used, and it may itself be empty.
  std::string region = GetRegionFromEndPoint(endpoint);
  return region.empty() ? default_region_ : region;
}

void AWS::UpdateBackblazeFlag() {
  // iends_with ignores case, so a host ending in ".BackblazeB2.COM" also sets the flag.
  backblaze_ = boost::algorithm::iends_with(GetEndPoint(), kBackblazeEndPointSuffix);
}

bool AWS::KeepsPartsETagOnSelfCopy() const {
  std::lock_guard<std::mutex> lock(endpoint_mutex_);
  return parts_etag_endpoints_.contains(endpoint_);
}

bool AWS::NoteKeepsPartsETagOnSelfCopy() {
  std::lock_guard<std::mutex> lock(endpoint_mutex_);
  // insert().second is true only the first time an endpoint is noted.
  return parts_etag_endpoints_.insert(endpoint_).second;
}

std::set<std::string> AWS::CopyConditionsRefused(const std::string& endpoint) const {
  std::lock_guard<std::mutex> lock(endpoint_mutex_);
  const auto found = refused_copy_conditions_.find(endpoint);
  // The set is returned by value, so the caller keeps it after the lock is released.
  return found == refused_copy_conditions_.end() ? std::set<std::string>() : found->second;
}

bool AWS::NoteCopyConditionRefused(const std::string& endpoint, const std::string& header) {
  std::lock_guard<std::mutex> lock(endpoint_mutex_);
  return refused_copy_conditions_[endpoint].insert(header).second;
}

bool AWS::NoteUnreadCopyRefusal(const std::string& endpoint, const std::string& header,
                                const std::string& refusal) {
  std::lock_guard<std::mutex> lock(endpoint_mutex_);
  // operator[] creates the endpoint and header entries on first use. For example, refusal A gives
  // false and is stored; A again gives true; B then gives false and replaces A.
  std::string& last = unread_copy_refusals_[endpoint][header];
  if (last == refusal) return true;
  last = refusal;
  return false;
}

void AWS::NoteCopyConditionTaken(const std::string& endpoint, const std::string& header) {
  std::lock_guard<std::mutex> lock(endpoint_mutex_);
  const auto found = unread_copy_refusals_.find(endpoint);
  // Erasing the header's stored refusal restarts the count, so the next unread refusal returns
  // false again.
  if (found != unread_copy_refusals_.end()) found->second.erase(header);
}

void AWS::EnableAccelerate() {
  // Returning early keeps a second Enable from saving the acceleration host as the endpoint to
  // restore.
  if (IsAccelerateOn()) return;
  saved_endpoint_ = GetEndPoint();
  SetEndPoint(kAccelerateEndPoint);
}

void AWS::DisableAccelerate() {
  if (!IsAccelerateOn()) return;
  std::string endpoint = std::move(saved_endpoint_);
  // The clear follows the move because a moved-from string's content is unspecified;
  // IsAccelerateOn must read false before SetEndPoint runs.
  saved_endpoint_.clear();
  SetEndPoint(std::move(endpoint));
}

void AWS::NoteRequestStart() {
  statistics_.SetStartTick();
}
void AWS::NoteNetworkRetry() {
  statistics_.AddNetworkRetry(1);
}

std::wstring AWS::ProtectPassword(const std::wstring& clear_pwd) {
  return ProtectStringW(clear_pwd, false);
}

std::wstring AWS::UnprotectPassword(const std::wstring& protected_pwd) {
  return UnprotectStringW(protected_pwd);
}

std::wstring AWS::GetClientEncPwdClear() const {
  const std::wstring clear = UnprotectPassword(client_enc_pwd_);
  // A form made for another machine must never become the password itself.
  return clear == kOtherMachineText ? std::wstring() : clear;
}

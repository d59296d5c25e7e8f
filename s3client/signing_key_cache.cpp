#include "s3client/signing_key_cache.hpp"

namespace {

// A run signs for a handful of regions and days at most; past this the cache
// starts again rather than grow.
constexpr std::size_t kMaxKeys = 16;
constexpr AWSV4::RequestTime kSecondsPerDay = 86400;

// Each part with its length in front, so that no two different sets of parts
// give the same name.
void AppendPart(std::string& name, const std::string& part) {
  name += std::to_string(part.size());
  name += ':';
  name += part;
}

// The UTC day of the request (the date the key is made for), without
// formatting the date.
AWSV4::RequestTime DayOf(AWSV4::RequestTime seconds) {
  const AWSV4::RequestTime day = seconds / kSecondsPerDay;
  return (seconds % kSecondsPerDay < 0) ? day - 1 : day;
}

}  // namespace

bool SigningKeyCache::Get(const AWSV4::RequestTime& request_time, const std::string& secret,
                          const std::string& region, const std::string& service,
                          AWSV4::SigningKey& key) {
  std::string name;
  AppendPart(name, std::to_string(DayOf(request_time)));
  AppendPart(name, secret);
  AppendPart(name, region);
  AppendPart(name, service);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = keys_.find(name);
    if (found != keys_.end()) {
      key = found->second;
      return true;
    }
  }
  if (!AWSV4::signing_key(request_time, secret, region, service, key)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (keys_.size() >= kMaxKeys) keys_.clear();
  keys_.emplace(name, key);
  return true;
}

void SigningKeyCache::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  keys_.clear();
}

std::size_t SigningKeyCache::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keys_.size();
}

#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "s3client/signature_v4.hpp"

// Signature V4 signing keys by secret, date, region and service. The key is
// the same for every request of one day and region, and deriving it costs
// four HMACs; the request threads share the cache. Cleared when the
// credentials change, so that no key of an old secret stays in memory.
class SigningKeyCache {
 public:
  // The key for the request's date, from the cache or derived and stored;
  // false when the library fails.
  bool Get(const AWSV4::RequestTime& request_time, const std::string& secret,
           const std::string& region, const std::string& service, AWSV4::SigningKey& key);
  void Clear();
  std::size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, AWSV4::SigningKey> keys_;
};

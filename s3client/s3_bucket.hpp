#pragma once
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "s3client/s3_object.hpp"

// A bucket of the service's bucket list, or the folder a listing fills.
class AWS_S3_Bucket {
 public:
  AWS_S3_Bucket(std::string bucketName = std::string(),
                boost::posix_time::ptime creationDate = boost::posix_time::not_a_date_time,
                std::string bucketPrefix = std::string());
  // A copy's key index points into the copy's own entries.
  AWS_S3_Bucket(const AWS_S3_Bucket& other);
  AWS_S3_Bucket& operator=(const AWS_S3_Bucket& other);
  AWS_S3_Bucket(AWS_S3_Bucket&& other) noexcept = default;
  AWS_S3_Bucket& operator=(AWS_S3_Bucket&& other) noexcept = default;

  std::string name;
  boost::posix_time::ptime CreationDate;
  std::string prefix;
  // In listing order; an entry keeps its address while the list is unchanged.
  std::list<AWS_S3_Object> entries;
  uint64_t folderCount = 0;
  // Entries the listing kept: those in entries, or under LIST_STREAM all
  // that were reported and let go.
  uint64_t entryCount = 0;
  // Entries the pages held so far, names filtered, before any condition.
  uint64_t foundCount = 0;
  bool filtered = false;  // the listing dropped entries
  // Key -> entry, filled by a listing on request.
  std::map<std::string, AWS_S3_Object*> keyIndex;
};

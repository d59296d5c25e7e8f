#include "s3client/s3_bucket.hpp"

#include <utility>

AWS_S3_Bucket::AWS_S3_Bucket(std::string bucketName, boost::posix_time::ptime creationDate,
                             std::string bucketPrefix)
    : name(std::move(bucketName)), CreationDate(creationDate), prefix(std::move(bucketPrefix)) {}

AWS_S3_Bucket::AWS_S3_Bucket(const AWS_S3_Bucket& other) {
  *this = other;
}

AWS_S3_Bucket& AWS_S3_Bucket::operator=(const AWS_S3_Bucket& other) {
  if (this == &other) return *this;
  name = other.name;
  CreationDate = other.CreationDate;
  prefix = other.prefix;
  entries = other.entries;
  folderCount = other.folderCount;
  entryCount = other.entryCount;
  foundCount = other.foundCount;
  filtered = other.filtered;
  keyIndex.clear();
  // Walk both lists side by side so that each key points to the copy of the
  // entry the original index named.
  auto copy = entries.begin();
  for (auto original = other.entries.begin(); original != other.entries.end(); ++original, ++copy) {
    const auto found = other.keyIndex.find(original->Key);
    if (found != other.keyIndex.end() && found->second == &*original) {
      keyIndex[copy->Key] = &*copy;
    }
  }
  return *this;
}

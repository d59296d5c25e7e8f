#pragma once
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cstdint>
#include <string>

// One part of a multipart upload as the upload engine keeps it; the list-parts
// reader fills the first four fields, the state word is the engine's own.
struct UPLOAD_PART {
  int32_t PartNumber = 0;
  boost::posix_time::ptime LastModified{boost::posix_time::not_a_date_time};
  std::string ETag;
  int64_t Size = 0;
  uint32_t State = 0;
};

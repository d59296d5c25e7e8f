#pragma once
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <cstdint>
#include <string>

// Part states of a multipart upload as the upload engine keeps them.
inline constexpr uint32_t kPartToDo = 0;
inline constexpr uint32_t kPartInProgress = 1;
inline constexpr uint32_t kPartDone = 2;
inline constexpr uint32_t kPartFoundOnS3 = 3;  // listed with the expected length, not yet verified

// One part of a multipart upload as the upload engine keeps it; the list-parts
// reader fills the first four fields, the state word is the engine's own.
struct UPLOAD_PART {
  int32_t PartNumber = 0;
  boost::posix_time::ptime LastModified{boost::posix_time::not_a_date_time};
  std::string ETag;
  int64_t Size = 0;
  uint32_t State = 0;

  void Clear() { *this = UPLOAD_PART(); }
};

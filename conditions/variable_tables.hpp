#pragma once
#include <cstddef>

// The fixed variable names of the condition language, in the order they are
// defined. The evaluator works out once per condition which of them it
// reads, so that an item computes only those.

// The named variables of an S3 object: its listing data, then the values
// taken from its response headers.
enum ObjectVariable : std::size_t {
  kS3Name,
  kS3Path,
  kS3Extension,
  kS3Stem,
  kS3Size,
  kS3SizeKb,
  kS3SizeMb,
  kS3Md5,
  kS3ETag,
  kS3Owner,
  kS3OwnerId,
  kS3StorageClass,
  kS3IsDirectory,
  kS3Exists,
  kS3VersionId,
  kS3IsLatestVersion,
  kS3IsDeleteMarker,
  kS3PrevVersionNum,
  kCacheControl,
  kS3ObjectMaxAge,
  kContentType,
  kServerSideEncryption,
  kWebsiteRedirectLocation,
  kVersionIdHeader,
  kExpiration,
  kS3ObjectExpires,
  kRestore,
  kGlacierRestored,
  kRestoreOngoingRequest,
};

inline constexpr const char* kObjectVariableNames[] = {
    "s3_name",
    "s3_path",
    "s3_extension",
    "s3_stem",
    "s3_size",
    "s3_sizekb",
    "s3_sizemb",
    "s3_md5",
    "s3_etag",
    "s3_owner",
    "s3_owner_id",
    "s3_storage_class",
    "s3_is_directory",
    "s3_exists",
    "s3_version_id",
    "s3_is_latest_version",
    "s3_is_delete_marker",
    "s3_prev_version_num",
    "cache_control",
    "s3_object_max_age",
    "content_type",
    "x_amz_server_side_encryption",
    "x_amz_website_redirect_location",
    "x_amz_version_id",
    "x_amz_expiration",
    "s3_object_expires",
    "x_amz_restore",
    "glacier_restored",
    "restore_ongoing_request",
};

// The date group of a prefix: prefix + each name.
enum DateField : std::size_t {
  kDateText,
  kYear,
  kMonth,
  kDay,
  kDayOfWeek,
  kDayOfYear,
  kEndOfMonth,
  kWeekNumber,
  kHour,
  kMinute,
  kSecond,
  kTimeText,
  kTimestamp,
};

inline constexpr const char* kDateFieldNames[] = {
    "date",       "year", "month",  "day",    "dayofweek", "dayofyear", "endofmonth",
    "weeknumber", "hour", "minute", "second", "time",      "timestamp",
};

// The age group: the names' whole prefix ("s3_age_", "expiry_") + each name.
inline constexpr const char* kAgeFieldNames[] = {"months", "days", "hours", "mins", "secs"};

// The prefixes the evaluator itself uses: S3 objects, their expiry dates and
// local files (no prefix).
inline constexpr const char* kDatePrefixes[] = {"curr_", "s3_", "expiry_", "restore_expiry_", ""};
inline constexpr const char* kAgeNamePrefixes[] = {"s3_age_", "expiry_", "restore_expiry_", "age_"};

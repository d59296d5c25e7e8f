#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "s3client/object_callbacks.hpp"
#include "s3client/object_detail_filters.hpp"
#include "s3client/s3_object.hpp"

class CParserS3;

// One group of ls -grp: its objects' count and bytes, and copies of the
// objects in listing order (none under -sum).
struct LIST_GROUP_TOTALS {
  uint64_t count = 0;
  uint64_t bytes = 0;
  std::list<AWS_S3_Object> objects;
};

// How ls -grp names an object's group.
inline constexpr int32_t kGroupByExpression = 0;
inline constexpr int32_t kGroupByExtension = 1;
inline constexpr int32_t kGroupByFolder = 2;

// What ls prints and how: the user data of ListObjectsCallback.
struct LIST_DISPLAY_PARMS {
  LIST_DISPLAY_PARMS();
  ~LIST_DISPLAY_PARMS();
  LIST_DISPLAY_PARMS(const LIST_DISPLAY_PARMS&) = delete;
  LIST_DISPLAY_PARMS& operator=(const LIST_DISPLAY_PARMS&) = delete;

  std::string prefix;  // the listed folder; names print relative to it
  bool sumOnly = false;
  bool md5Layout = false;
  bool plainBytes = false;
  bool showMetadata = false;
  bool showACL = false;
  // The headers and grantees that -showmeta and -showacl name (empty: all).
  // They trim the output only: the listing hands over whole headers and
  // grants, so conditions and groups see every one of them.
  WildcardList shownHeaders;
  WildcardList shownGrantees;
  bool extended = false;
  bool showVersionIds = false;
  std::string separator;  // empty: one blank

  bool grouping = false;
  // Group name -> totals, names in plain byte order.
  std::map<std::string, LIST_GROUP_TOTALS> groups;
  int32_t groupMode = kGroupByExpression;
  std::unique_ptr<CParserS3> groupEvaluator;
  bool groupUsesAcl = false;
  bool groupUsesHeaders = false;

  // Entries reported as failed (a fetch, or a condition that could not be
  // evaluated for them).
  uint64_t failedEntries = 0;
};

// "Bucket: <name>" and, for a folder, "Folder: <folder>", each on a line.
void PrintListLocation(const std::string& bucket, const std::string& folder);

// One object line of ls: the name relative to the listed folder, then the
// columns the flags ask for. The folder's own marker object prints nothing.
void PrintListedObject(const AWS_S3_Object& object, const std::string& bucket,
                       const LIST_DISPLAY_PARMS& display);

// S3ObjectCallback of ls (user_data: LIST_DISPLAY_PARMS): the location
// header before the entries, then each entry printed or counted into its
// group; a failed entry is printed in red between empty lines.
int ListObjectsCallback(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                        const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                        void* user_data);

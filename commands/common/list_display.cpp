#include "commands/common/list_display.hpp"

#include <optional>

#include "commands/common/list_groups.hpp"
#include "commands/common/object_info.hpp"
#include "conditions/parser_s3.hpp"
#include "foundation/display_text.hpp"
#include "foundation/size_format.hpp"
#include "foundation/time_texts.hpp"
#include "s3client/result_data.hpp"
#include "s3client/s3_bucket.hpp"
#include "s3client/version_marks.hpp"
#include "shell/command_timer.hpp"
#include "shell/handler_toolkit.hpp"

LIST_DISPLAY_PARMS::LIST_DISPLAY_PARMS() = default;
LIST_DISPLAY_PARMS::~LIST_DISPLAY_PARMS() = default;

namespace {

std::string SizeText(uint64_t size, bool plain_bytes) {
  return plain_bytes ? std::to_string(size) : FormatSize(static_cast<int64_t>(size));
}

// The key as printed: relative to the listed folder when it lies inside it.
std::string ListedName(const std::string& key, const std::string& prefix) {
  if (!prefix.empty() && key.compare(0, prefix.size(), prefix) == 0) {
    return DisplayText(key.substr(prefix.size()));
  }
  return DisplayText(key);
}

std::string Columns(const AWS_S3_Object& object, const LIST_DISPLAY_PARMS& display,
                    const std::string& sep) {
  if (object.folder) return sep + "<DIR>";
  const std::string size = SizeText(object.Size, display.plainBytes);
  const std::string time = PTimeUTC_2_LocalString(object.LastModified);
  if (display.md5Layout) return sep + DisplayText(object.ETag) + sep + size + sep + time;
  return sep + size + sep + time + sep + DisplayText(object.OwnerDisplayName) + sep +
         DisplayText(object.StorageClass);
}

std::string InlineDetails(const AWS_S3_Object& object, const LIST_DISPLAY_PARMS& display,
                          const std::string& sep) {
  std::string details;
  if (display.showMetadata) {
    for (const auto& [name, value] : object.headers)
      details += sep + DisplayText(name) + ":" + DisplayText(value);
  }
  if (display.showACL) {
    for (const auto& [grantee, permissions] : object.ACL.grants) {
      details += sep + DisplayText(grantee) + ":" + DisplayText(permissions);
    }
  }
  return details;
}

// A copy of the object holding only the headers and grants to show.
AWS_S3_Object ShownDetails(const AWS_S3_Object& object, const LIST_DISPLAY_PARMS& display) {
  AWS_S3_Object shown = object;
  if (!display.shownHeaders.empty()) {
    shown.headers = SelectHeaders(object.headers, display.shownHeaders);
  }
  FilterGrants(shown.ACL, &display.shownGrantees);
  return shown;
}

}  // namespace

void PrintListLocation(const std::string& bucket, const std::string& folder) {
  PrintText("Bucket: " + DisplayText(bucket) + "\n");
  if (!folder.empty()) PrintText("Folder: " + DisplayText(folder) + "\n");
}

void PrintListedObject(const AWS_S3_Object& listed, const std::string&,
                       const LIST_DISPLAY_PARMS& display) {
  std::optional<AWS_S3_Object> trimmed;
  if (!display.shownHeaders.empty() || !display.shownGrantees.empty()) {
    trimmed = ShownDetails(listed, display);
  }
  const AWS_S3_Object& object = trimmed ? *trimmed : listed;
  const std::string name = ListedName(object.Key, display.prefix);
  if (name.empty()) return;
  const std::string sep = display.separator.empty() ? " " : display.separator;
  std::string line = name + Columns(object, display, sep);
  if (display.showVersionIds && object.IsVersionEntry())
    line += sep + DisplayText(object.VersionId);
  const std::string mark = VersionMark(object);
  if (!mark.empty()) line += sep + mark;
  if (object.folder) {
    PrintText(line + "\n");
    return;
  }
  if (display.extended) {
    PrintText(line + "\n");
    PrintObjectInfo(object,
                    (display.showMetadata ? kInfoMetadata : 0) | (display.showACL ? kInfoAcl : 0));
    PrintText("\n");
    return;
  }
  PrintText(line + InlineDetails(object, display, sep) + "\n");
}

int ListObjectsCallback(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                        const AWS_RESULT_DATA* result, uint64_t, uint64_t, void* user_data) {
  auto& display = *static_cast<LIST_DISPLAY_PARMS*>(user_data);
  if (result != nullptr) {
    ++display.failedEntries;
    PrintText("\n");
    PrintS3Error(*result, bucket.name + "/" + (entry != nullptr ? entry->Key : std::string()),
                 true);
    PrintText("\n");
    return 0;
  }
  if (entry == nullptr) {
    PrintElapsedTime("Listed Objects in Bucket '" + DisplayText(bucket.name) + "'", true, false,
                     false);
    PrintText("\n");
    PrintListLocation(bucket.name, display.prefix);
    return 0;
  }
  if (display.grouping) {
    CountIntoGroup(display, *entry, bucket.name);
  } else if (!display.sumOnly) {
    PrintListedObject(*entry, bucket.name, display);
  }
  return 0;
}

/*
 * Builds the version labels and per-object line endings printed for versions listing entries, with
 * bucket, key and version ID passed through DisplayText.
 */
#include "s3client/version_marks.hpp"

#include "foundation/display_text.hpp"
#include "s3client/s3_object.hpp"

std::string VersionMark(const AWS_S3_Object& entry) {
  // A delete marker gets only its own mark, even when it is also the latest version.
  if (entry.IsDeleteMarker()) return "(delete marker)";
  if (entry.IsLatestVersion()) return "(latest version)";
  if (!entry.IsVersionEntry()) return {};
  return "(previous version) [#" + std::to_string(entry.GetVersionIndex()) + "]";
}

std::string ObjectLineTail(const AWS_S3_Object& entry, const std::string& bucket, uint64_t index,
                           uint64_t total) {
  std::string tail = DisplayText(bucket + "/" + entry.Key);
  const std::string mark = VersionMark(entry);
  if (!mark.empty()) tail += " " + mark;
  if (entry.IsVersionEntry()) tail += " (ID:" + DisplayText(entry.VersionId) + ")";
  tail += " (" + std::to_string(index) + " of " + std::to_string(total) + ")\n";
  return tail;
}

/*
 * Builds an upload job's labels for the in-progress and error lines, adding the part only for a
 * part job.
 */
#include "upload/upload_thread_parms.hpp"

namespace {

// PartNumber 0 means a whole object. Part 2 of 5 of a.txt reads "a.txt (Part 2 of 5)".
std::string WithPart(const std::string& name, const UPLOAD_PART_REQUEST& part) {
  if (part.PartNumber == 0) return name;
  return name + " (Part " + std::to_string(part.PartNumber) + " of " +
         std::to_string(part.PartCount) + ")";
}

}  // namespace

std::string GetInProgressDescription(const UPLOAD_THREAD_PARMS& job) {
  return WithPart(job.LocalPath, job.Part);
}

std::string GetFailureDescription(const UPLOAD_THREAD_PARMS& job) {
  return WithPart(job.PlainPath.empty() ? job.LocalPath : job.PlainPath, job.Part);
}

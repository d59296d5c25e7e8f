#include "upload/upload_thread_parms.hpp"

std::string GetInProgressDescription(const UPLOAD_THREAD_PARMS& job) {
  if (job.Part.PartNumber == 0) return job.LocalPath;
  return job.LocalPath + " (Part " + std::to_string(job.Part.PartNumber) + " of " +
         std::to_string(job.Part.PartCount) + ")";
}

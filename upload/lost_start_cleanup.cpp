#include <vector>

#include "foundation/display_text.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/trace_log.hpp"
#include "upload/multipart_upload_manager.hpp"

// The clean-up after a multipart start whose reply was lost (or that the
// HTTP library sent again by itself): such an attempt may still have made an
// upload on the service, and the attempt that was answered then made another.
// The put would succeed and leave the first one behind, unfinished.

namespace {

namespace pt = boost::posix_time;

void Warn(AWS& client, const std::string& text) {
  platform::ConsolePrintf("%S\n", DisplayText(text).c_str());
  client.AddWarning(text);
}

// An upload a start attempt may have made that was not aborted: the key, the
// id and the command that removes it.
void WarnUploadLeft(AWS& client, const std::string& bucket, const AWS_S3_Upload& upload,
                    const std::string& why) {
  Warn(client, "WARNING - A failed start attempt may have left the unfinished upload " +
                   upload.UploadId + " of " + bucket + "/" + upload.Key +
                   ", which was not aborted (" + why + "). Remove it with: rmupl " + bucket +
                   " -id:" + upload.UploadId);
}

std::string Counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// More uploads of the key began in the window than the lost attempts can have
// made: another client's is among them, and which one cannot be told.
void WarnUploadNotTold(AWS& client, const std::string& bucket, const AWS_S3_Upload& upload,
                       std::size_t found, uint32_t lost_starts) {
  Warn(client, "WARNING - The unfinished upload " + upload.UploadId + " of " + bucket + "/" +
                   upload.Key + " may be one a failed start attempt left or another client's: " +
                   Counted(found, "upload") +
                   " of the key other than the put's began while its start was sent, " +
                   "more than its " + Counted(lost_starts, "lost attempt") +
                   " can have made, so none was aborted. If it is not another client's, remove "
                   "it with: rmupl " +
                   bucket + " -id:" + upload.UploadId);
}

// The uploads of the key that the lost attempts can have made, by what the
// listing after the start shows: not the one that started, not one the
// listing the command read before showed, begun inside the window of the
// attempts by the service's own clock, and, where the service names
// initiators, begun by the same initiator (account or user) as the one that
// started. The window is taken from the upload that did start, so that the
// client's clock plays no part: it began at most `elapsed` (first attempt
// sent to last reply read) after the first attempt reached the service, and
// one second more covers listings that give whole seconds; the lost attempts
// were all sent before it, so none of their uploads began later.
std::vector<AWS_S3_Upload> UploadsOfLostStarts(const AWS_S3_Uploads& uploads,
                                               const AWS_S3_Upload& started,
                                               std::chrono::steady_clock::duration elapsed,
                                               const std::set<std::string>& listed_before) {
  const auto elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  const pt::ptime earliest = started.Initiated - pt::milliseconds(elapsed_ms) - pt::seconds(1);
  std::vector<AWS_S3_Upload> found;
  for (const AWS_S3_Upload& upload : uploads) {
    if (upload.Key != started.Key || upload.UploadId == started.UploadId ||
        listed_before.count(upload.UploadId) != 0 || upload.Initiated.is_special() ||
        upload.Initiated < earliest || upload.Initiated > started.Initiated) {
      continue;
    }
    if (!started.InitiatorId.empty() && upload.InitiatorId != started.InitiatorId) continue;
    found.push_back(upload);
  }
  return found;
}

}  // namespace

// Only uploads that can be the put's own are aborted: at most one for each
// lost attempt, of those UploadsOfLostStarts finds. Where the service names
// one initiator for every upload (Ceph RGW names the bucket's owner) or none
// at all, another account's upload of the key begun inside the window looks
// the same as the put's own: when more such uploads are found than attempts
// were lost, none is aborted and each is named with the command that
// removes it. (When a lost attempt made no upload, an upload another client
// began inside the window is taken for it.)
void CMultiPartUploadManager::DropUploadsOfFailedStarts(
    AWS& client, const std::string& bucket, const std::string& key, const std::string& upload_id,
    uint32_t lost_starts, std::chrono::steady_clock::duration elapsed, HttpHandle* holder) {
  AWS_S3_Uploads uploads;
  AWS_RESULT_DATA result;
  client.ListMultipartUploads(bucket, key, "", 0, "", uploads, result, holder);
  if (result.RequestFailure()) return;
  const auto& by_id = uploads.get<ByUploadId>();
  const auto started = by_id.find(upload_id);
  if (started == by_id.end() || started->Key != key || started->Initiated.is_special()) return;
  const std::vector<AWS_S3_Upload> found =
      UploadsOfLostStarts(uploads, *started, elapsed, listed_ids_);
  if (found.size() > lost_starts) {
    for (const AWS_S3_Upload& upload : found) {
      WarnUploadNotTold(client, bucket, upload, found.size(), lost_starts);
    }
    return;
  }
  for (const AWS_S3_Upload& upload : found) {
    LogMessage("Aborting the unfinished upload a failed start attempt made...", kLogLevelProgress);
    AWS_RESULT_DATA abort_result;
    client.AbortMultipartUpload(bucket, upload, abort_result, holder);
    if (abort_result.RequestFailure()) {
      WarnUploadLeft(client, bucket, upload, abort_result.GetErrorText());
    }
  }
}

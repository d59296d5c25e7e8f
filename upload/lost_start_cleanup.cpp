#include <vector>

#include "foundation/display_text.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/uploads_not_listed.hpp"
#include "upload/multipart_upload_manager.hpp"

// After a multipart start some attempt of which went out and got no reply
// telling its outcome: that attempt may have made an upload on the service
// that the put never learnt of, left unfinished. The listing cannot tell it
// from an upload another client began of the same key meanwhile (two clients
// with the same credentials are one initiator; Ceph RGW names the bucket's
// owner for every upload; some services name none), so none is aborted:
// each upload that may be such a one is named with the command that removes
// it.

namespace {

namespace pt = boost::posix_time;

void Warn(AWS& client, const std::string& text) {
  platform::ConsolePrintf("%S\n", DisplayText(text).c_str());
  client.AddWarning(text);
}

std::string Counted(uint32_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// What the upload was checked by: the service's time of its start when the
// listing gave the time of the upload that started, else only that the
// listing read before the start did not show it.
std::string WhyItMayBeLost(bool timed) {
  return timed ? "it began while the put's start was sent"
               : "the uploads listed before the put's start did not show it (no time of the "
                 "upload that started was listed to compare its time with)";
}

void WarnUploadLeft(AWS& client, const std::string& bucket, const AWS_S3_Upload& upload,
                    uint32_t lost_starts, bool timed) {
  Warn(client, "WARNING - The unfinished upload " + upload.UploadId + " of " + bucket + "/" +
                   upload.Key + " may be one a lost start attempt made or another client's: " +
                   WhyItMayBeLost(timed) + ", and " + Counted(lost_starts, "attempt") +
                   " of the start got no reply telling its outcome, so it was not aborted. If it "
                   "is not another client's, remove it with: rmupl " +
                   bucket + " -id:" + upload.UploadId);
}

void WarnUploadsNotListed(AWS& client, const std::string& bucket, const std::string& key,
                          uint32_t lost_starts, const AWS_RESULT_DATA& result) {
  const std::string lead = "WARNING - " + Counted(lost_starts, "attempt") + " of the start of " +
                           bucket + "/" + key +
                           " got no reply telling its outcome and may have made an unfinished "
                           "upload, ";
  // lsupl and rmupl meet the same refusal there.
  if (SaysUploadsNotListed(result)) {
    Warn(client, lead + "which cannot be named. " + kUploadsNotListedText + " (" +
                     result.GetErrorText() + ").");
    return;
  }
  Warn(client, lead + "but the uploads of the key could not be listed to name it (" +
                   result.GetErrorText() +
                   "): lsupl shows the unfinished uploads, rmupl removes one.");
}

// The uploads of the key that the lost attempts can have made, by what the
// listing after the start shows: not the one that started (upload_id;
// `started` is its entry when the listing shows it), not one the listing the
// command read before showed, and, where the service names initiators, begun
// by the initiator of the one that started (another one is another account's
// or user's). When `timed` (the listing gives the started upload's time),
// also begun inside the window of the attempts by the service's own clock, so
// that the client's clock plays no part: the started upload began at most
// `elapsed` (first attempt sent to last reply read) after the first attempt
// reached the service, one second more covers listings that give whole
// seconds, and the lost attempts were all sent before it.
std::vector<AWS_S3_Upload> UploadsOfLostStarts(const AWS_S3_Uploads& uploads,
                                               const std::string& key, const std::string& upload_id,
                                               const AWS_S3_Upload* started, bool timed,
                                               std::chrono::steady_clock::duration elapsed,
                                               const std::set<std::string>& listed_before) {
  pt::ptime earliest;
  if (timed) {
    const auto elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    earliest = started->Initiated - pt::milliseconds(elapsed_ms) - pt::seconds(1);
  }
  std::vector<AWS_S3_Upload> found;
  for (const AWS_S3_Upload& upload : uploads) {
    if (upload.Key != key || upload.UploadId == upload_id ||
        listed_before.count(upload.UploadId) != 0) {
      continue;
    }
    if (started != nullptr && !started->InitiatorId.empty() &&
        upload.InitiatorId != started->InitiatorId) {
      continue;
    }
    if (timed && (upload.Initiated.is_special() || upload.Initiated < earliest ||
                  upload.Initiated > started->Initiated)) {
      continue;
    }
    found.push_back(upload);
  }
  return found;
}

}  // namespace

void CMultiPartUploadManager::NameUploadsOfLostStarts(
    AWS& client, const std::string& bucket, const std::string& key, const std::string& upload_id,
    uint32_t lost_starts, std::chrono::steady_clock::duration elapsed, HttpHandle* holder) {
  AWS_S3_Uploads uploads;
  AWS_RESULT_DATA result;
  client.ListMultipartUploads(bucket, key, "", 0, "", uploads, result, holder);
  if (result.RequestFailure()) {
    WarnUploadsNotListed(client, bucket, key, lost_starts, result);
    return;
  }
  const auto& by_id = uploads.get<ByUploadId>();
  const auto started = by_id.find(upload_id);
  const AWS_S3_Upload* listed = started != by_id.end() && started->Key == key ? &*started : nullptr;
  const bool timed = listed != nullptr && !listed->Initiated.is_special();
  for (const AWS_S3_Upload& upload :
       UploadsOfLostStarts(uploads, key, upload_id, listed, timed, elapsed, listed_ids_)) {
    WarnUploadLeft(client, bucket, upload, lost_starts, timed);
  }
}

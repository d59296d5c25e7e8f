#include "s3client/transport_accounting.hpp"

#include "foundation/bandwidth_throttle.hpp"
#include "platform/system_error_codes.hpp"
#include "s3client/transfer_statistics.hpp"

void AccountUploadBytes(AWS_Statistics* statistics, CDelayer* delayer, uint64_t bytes,
                        const std::atomic<bool>* stop) {
  // The block leaves only after the throttle's pause: counted before it, a
  // limited upload would show the rate at which the file is read.
  if (delayer != nullptr && delayer->GetMaxBandwidth() != 0) {
    delayer->Delay(500, 100, static_cast<uint32_t>(bytes), stop);
  }
  statistics->AddSentBytes(static_cast<int64_t>(bytes));
  statistics->AddTransferredBytes(bytes);
}

void UnaccountUploadBytes(AWS_Statistics* statistics, uint64_t bytes) {
  statistics->SubtractTransferredBytes(bytes);
}

int32_t UploadReadErrorCode(int error_number) {
  return static_cast<int32_t>(platform::Win32ErrorFromErrno(error_number));
}

std::string UploadReadErrorText(int error_number) {
  return "Error reading file to upload: " + platform::SystemErrorText(error_number);
}

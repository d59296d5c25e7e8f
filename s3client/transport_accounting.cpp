#include "s3client/transport_accounting.hpp"

#include <cstring>

void AccountUploadBytes(AWS_Statistics* /*statistics*/, CDelayer* /*delayer*/, uint64_t /*bytes*/) {
}

void UnaccountUploadBytes(AWS_Statistics* /*statistics*/, uint64_t /*bytes*/) {}

std::string UploadReadErrorText(int error_code) {
  return "Error reading file to upload: " + std::string(std::strerror(error_code));
}

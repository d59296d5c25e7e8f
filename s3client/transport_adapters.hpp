#pragma once
#include <cstddef>

#include "s3client/transport_io.hpp"

// Small forwarders that hand the HTTP library's callbacks to the request's own
// operations, arguments and results unchanged.
struct WriteDataCB {
  AWS_IO* io;
  size_t operator()(char* data, size_t size, size_t count) const {
    return io->WriteDataCB(data, size, count);
  }
};

struct ReadDataCB {
  AWS_IO* io;
  size_t operator()(char* buffer, size_t size, size_t count) const {
    return io->ReadDataCB(buffer, size, count);
  }
};

struct HeaderCB {
  AWS_IO* io;
  size_t operator()(char* line, size_t size, size_t count) const {
    return io->HeaderCB(line, size, count);
  }
};

struct ProgressCB {
  AWS_IO* io;
  int operator()(double download_total, double downloaded, double upload_total,
                 double uploaded) const {
    return io->ProgressCB(download_total, downloaded, upload_total, uploaded);
  }
};

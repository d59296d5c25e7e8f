#pragma once
#include <curlpp/Easy.hpp>
#include <memory>

#include "s3client/handle_sockets.hpp"

// One HTTP handle kept across requests so that its connections are reused,
// with the sockets of those connections. The sockets' record comes first so
// that it outlives the handle: closing the handle closes its connections,
// and each close is noted in the record.
struct HttpConnections {
  HandleSockets sockets;
  curlpp::Easy easy;
};

// A work-queue thread keeps one, an operation called without one makes its own.
using HttpHandle = std::unique_ptr<HttpConnections>;

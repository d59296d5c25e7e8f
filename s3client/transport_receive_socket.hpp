#pragma once
#include <curlpp/Easy.hpp>

#include "s3client/transport_io.hpp"

// Tells the request which socket its reply arrives on: the connection the
// handle kept from its last request, or the one it opens for this one. Set
// just before the transfer, after the handle's options were reset.
void WatchReceiveSocket(curlpp::Easy& handle, AWS_IO& request);

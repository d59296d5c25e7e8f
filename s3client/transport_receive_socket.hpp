#pragma once
#include "platform/socket_ends.hpp"
#include "s3client/handle_sockets.hpp"
#include "s3client/transport_io.hpp"

// A request goes out on the handle's connection with these ends, as the
// library reports them before each request it sends (on a connection opened
// for it or kept from an earlier one): a reply read whole comes back on that
// connection's socket, which the request is told. When no open socket of the
// handle has these ends, the request is told of none.
void NoteReceiveSocket(AWS_IO& request, const HandleSockets& sockets,
                       const platform::SocketEnds& ends);

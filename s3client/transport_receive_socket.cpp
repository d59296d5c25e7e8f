/*
 * Tells a request read whole the handle socket with these ends, or kNoSocket.
 */
#include "s3client/transport_receive_socket.hpp"

void NoteReceiveSocket(AWS_IO& request, const HandleSockets& sockets,
                       const platform::SocketEnds& ends) {
  if (!request.ReadsReplyWhole()) return;
  request.SetReceiveSocket(sockets.WithEnds(ends).value_or(kNoSocket));
}

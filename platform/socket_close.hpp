#pragma once

namespace platform {

// Closes a socket for the library that opened it; false when the system
// reports a failure (the descriptor is gone either way).
bool CloseSocket(int socket);

}  // namespace platform

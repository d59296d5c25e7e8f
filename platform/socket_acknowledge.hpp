#pragma once

namespace platform {

// Asks the system to acknowledge what arrives on a TCP socket at once, and
// an acknowledgement it holds back to be sent now. A server that holds its
// last small segment until the one before is acknowledged (Nagle) otherwise
// waits out our delayed acknowledgement, some 40 ms, at the end of every
// reply. The system falls back to delaying by itself once a request goes out
// soon after a reply came in, so it is asked again after each receive.
// False when the descriptor is no TCP socket (nothing changed then).
bool AcknowledgePromptly(int socket);

}  // namespace platform

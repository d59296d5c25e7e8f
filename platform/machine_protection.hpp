#pragma once
#include <vector>

// Data protection bound to this user on this machine, in place of the
// system's data-protection service: AES-256-GCM under a key derived from a
// random 32-byte secret kept in the config folder (0600, made on first use),
// /etc/machine-id when present and the user id. Data protected elsewhere, or
// under another secret, fails to open. The entropy must match on both sides.
namespace platform {

using Bytes = std::vector<unsigned char>;

// False when the secret cannot be read or made, or encryption fails.
bool MachineProtect(const Bytes& data, const Bytes& entropy, Bytes& out);

// False when the data was not protected here with this entropy, or was changed.
bool MachineUnprotect(const Bytes& data, const Bytes& entropy, Bytes& out);

}  // namespace platform

#pragma once
#include <string>

// The one place that knows which parts of a command line are secret: the
// secret access key of saveauth, a client-encryption password
// (-clientencpwd:VALUE) and the user and password of a proxy address
// (-proxyserver:http://user:password@host). Leading shortcut words
// ("c3 saveauth ...") are looked past.

// A command line as it may be written where others can read it (echoes of
// queued lines, redirection headers, shortcut lists): the secret access key
// is shown as SecretKeyForDisplay shows it, a password eight
// asterisks, a proxy login "***". Everything else is kept byte for byte.
std::string MaskSecretsInCommandLine(const std::string& line);

// True when a command line carries a secret that must never be kept in the
// clear (in a shortcut or in the history).
bool LineCarriesSecret(const std::string& line);

#pragma once
#include <string>

// Command lines that carry a secret (the secret access key of saveauth, the
// client encryption password of setopt) are echoed with the secret masked
// and are never kept in the prompt's history file.

// True when the line is saveauth with a secret, or sets -clientencpwd.
bool LineCarriesSecret(const std::string& line);

// The line with each secret replaced by eight asterisks.
std::string MaskSecretsInLine(const std::string& line);

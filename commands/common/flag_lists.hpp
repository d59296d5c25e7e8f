#pragma once
#include <optional>
#include <string>
#include <vector>

#include "commands/common/stored_headers.hpp"
#include "s3client/metadata_list.hpp"

// The "|"-separated lists that -showmeta, -showacl and -meta take: pieces
// trimmed, empty ones dropped.
std::vector<std::string> SplitFlagList(const std::string& value);

// The first -meta entry whose name (the text before its first ":", trimmed)
// cannot be sent as a request header: empty, or with a character that a
// header name may not hold. None when every name is sound.
std::optional<std::string> FirstUnsendableMetadataEntry(const std::vector<std::string>& entries);

// Refuses (in red: the entry, why, and that the command went no further, as
// consequence says) a -meta list holding such an entry, an entry whose value
// holds a CR, LF or NUL (which no header line can carry), or an entry that
// names no header the service keeps with the object the command makes
// (StoredHeaderVerdict).
bool MetadataNamesAccepted(const std::vector<std::string>& entries, const std::string& consequence,
                           MetaCommand command);

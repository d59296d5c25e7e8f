#pragma once
#include <string>
#include <vector>

#include "s3client/header_map.hpp"

// Object metadata and extra request headers as users give them: texts of a
// name, a colon and a value ("x-amz-meta-owner: Ann"). The first colon
// separates; further colons belong to the value. An item without a colon is a
// name with an empty value.
using MetadataList = std::vector<std::string>;

// The header name of an item: the text before its first ":", trimmed.
std::string MetadataEntryName(const std::string& entry);

// The value of an item: the text after its first ":", trimmed (empty
// without a ":").
std::string MetadataEntryValue(const std::string& entry);

// Applies every item to the map in list order: names and values are trimmed
// of white space; with delete_when_empty an empty value removes the name,
// otherwise the name is set (found without regard to case when no_case is
// set, keeping its stored spelling).
void MergeMetadataFromList(const MetadataList& list, HeaderMap& map, bool no_case,
                           bool delete_when_empty);
// Clears the map first.
void SetMetadataFromList(const MetadataList& list, HeaderMap& map, bool no_case,
                         bool delete_when_empty);

// Appends "name:value" for every entry, in the map's order.
void AppendMetadataToList(const HeaderMap& map, MetadataList& list);
// Clears the list first.
void MetadataMapToList(const HeaderMap& map, MetadataList& list);

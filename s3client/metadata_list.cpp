/*
 * Converts between "name:value" items and a header map. The two readers split an item at its first
 * colon, the merge applies items in list order, and the Set and ToList forms clear their target
 * before delegating.
 */
#include "s3client/metadata_list.hpp"

#include <boost/algorithm/string/trim.hpp>

std::string MetadataEntryName(const std::string& entry) {
  // Without a colon, find gives npos and substr takes the whole item, so "Cache-Control" yields
  // that name.
  return boost::algorithm::trim_copy(entry.substr(0, entry.find(':')));
}

std::string MetadataEntryValue(const std::string& entry) {
  const std::size_t colon = entry.find(':');
  return colon == std::string::npos ? std::string()
                                    : boost::algorithm::trim_copy(entry.substr(colon + 1));
}

void MergeMetadataFromList(const MetadataList& list, HeaderMap& map, bool no_case,
                           bool delete_when_empty) {
  for (const std::string& item : list) {
    const std::string name = MetadataEntryName(item);
    const std::string value = MetadataEntryValue(item);
    // For example, "x-amz-meta-a:" with delete_when_empty removes x-amz-meta-a; without it, the
    // name is set to an empty value.
    if (value.empty() && delete_when_empty)
      RemoveHeader(map, name, no_case);
    else
      SetHeader(map, name, value, no_case);
  }
}

void SetMetadataFromList(const MetadataList& list, HeaderMap& map, bool no_case,
                         bool delete_when_empty) {
  map.clear();
  MergeMetadataFromList(list, map, no_case, delete_when_empty);
}

void AppendMetadataToList(const HeaderMap& map, MetadataList& list) {
  for (const auto& [name, value] : map) list.push_back(name + ":" + value);
}

void MetadataMapToList(const HeaderMap& map, MetadataList& list) {
  list.clear();
  AppendMetadataToList(map, list);
}

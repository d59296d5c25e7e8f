#include "s3client/metadata_list.hpp"

#include <boost/algorithm/string/trim.hpp>

void MergeMetadataFromList(const MetadataList& list, HeaderMap& map, bool no_case,
                           bool delete_when_empty) {
  for (const std::string& item : list) {
    const std::size_t colon = item.find(':');
    std::string name = item.substr(0, colon);
    std::string value = colon == std::string::npos ? std::string() : item.substr(colon + 1);
    boost::algorithm::trim(name);
    boost::algorithm::trim(value);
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

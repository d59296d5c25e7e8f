#include "upload/kept_metadata.hpp"

#include <boost/algorithm/string/predicate.hpp>

HeaderMap KeptMetadataHeaders(const HeaderMap& object_headers) {
  HeaderMap kept;
  for (const auto& [name, value] : object_headers) {
    if (!boost::algorithm::istarts_with(name, "x-amz-meta-")) continue;
    if (boost::algorithm::istarts_with(name, "x-amz-meta-corvants-")) continue;
    kept[name] = value;
  }
  return kept;
}

MetadataList KeptMetadataList(const HeaderMap& kept_headers) {
  MetadataList list;
  AppendMetadataToList(kept_headers, list);
  return list;
}

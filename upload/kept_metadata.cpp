#include "upload/kept_metadata.hpp"

#include <boost/algorithm/string/predicate.hpp>

namespace {

constexpr const char* kUserMetadataPrefix = "x-amz-meta-";
constexpr const char* kOwnMetadataPrefix = "x-amz-meta-corvants-";

}  // namespace

bool IsPutBackMetadataName(const std::string& name) {
  return boost::algorithm::istarts_with(name, kUserMetadataPrefix) &&
         name.size() > std::char_traits<char>::length(kUserMetadataPrefix) &&
         !boost::algorithm::istarts_with(name, kOwnMetadataPrefix);
}

HeaderMap KeptMetadataHeaders(const HeaderMap& object_headers) {
  HeaderMap kept;
  for (const auto& [name, value] : object_headers) {
    if (IsPutBackMetadataName(name)) kept[name] = value;
  }
  return kept;
}

MetadataList KeptMetadataList(const HeaderMap& kept_headers) {
  MetadataList list;
  AppendMetadataToList(kept_headers, list);
  return list;
}

/*
 * Rewrites header names in a condition text to variable names and back. Each direction first swaps
 * the separators inside the name that follows the metadata prefix, while the prefix is still in
 * its own form. It then replaces every known name, ignoring case. For example, x-amz-meta-my-key
 * becomes x-amz-meta-my_key and then x_amz_meta_my_key.
 */
#include "conditions/header_variable_names.hpp"

#include <boost/algorithm/string/replace.hpp>

namespace {

struct NameForms {
  const char* header;
  const char* variable;
};

const NameForms kNameForms[] = {
    {"cache-control", "cache_control"},
    {"content-type", "content_type"},
    {"x-amz-server-side-encryption", "x_amz_server_side_encryption"},
    {"x-amz-website-redirect-location", "x_amz_website_redirect_location"},
    {"x-amz-expiration", "x_amz_expiration"},
    {"x-amz-version-id", "x_amz_version_id"},
    {"x-amz-restore", "x_amz_restore"},
    {"x-amz-meta-", "x_amz_meta_"},
};

const char kMetadataNameChars[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890_-";

// In the run of name characters after every prefix, from -> to.
void ConvertMetadataNames(std::string& text, const std::string& prefix, char from, char to) {
  // This search is case-sensitive, unlike ireplace_all below, so only a prefix written in lower
  // case has its name converted.
  std::size_t at = text.find(prefix);
  while (at != std::string::npos) {
    const std::size_t begin = at + prefix.size();
    // The set holds both - and _, so the run covers the whole name in either form.
    std::size_t end = text.find_first_not_of(kMetadataNameChars, begin);
    if (end == std::string::npos) end = text.size();
    for (std::size_t i = begin; i < end; ++i) {
      if (text[i] == from) text[i] = to;
    }
    at = text.find(prefix, end);
  }
}

}  // namespace

std::string HeaderToVariableNames(const std::string& text) {
  std::string converted = text;
  ConvertMetadataNames(converted, "x-amz-meta-", '-', '_');
  for (const NameForms& forms : kNameForms) {
    boost::algorithm::ireplace_all(converted, forms.header, forms.variable);
  }
  return converted;
}

std::string VariableToHeaderNames(const std::string& text) {
  std::string converted = text;
  ConvertMetadataNames(converted, "x_amz_meta_", '_', '-');
  for (const NameForms& forms : kNameForms) {
    boost::algorithm::ireplace_all(converted, forms.variable, forms.header);
  }
  return converted;
}

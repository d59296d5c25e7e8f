#include <boost/algorithm/string/predicate.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "conditions/acl_summary.hpp"
#include "conditions/parser_s3.hpp"
#include "conditions/path_name_parts.hpp"
#include "conditions/value_text.hpp"
#include "foundation/text_helpers.hpp"
#include "foundation/text_lists.hpp"
#include "foundation/time_texts.hpp"
#include "foundation/unicode.hpp"
#include "s3client/s3_object.hpp"

namespace pt = boost::posix_time;

namespace {

constexpr char kMetadataPrefix[] = "x-amz-meta-";

std::string HeaderValue(const AWS_S3_Object& object, const char* name) {
  return GetHeaderValue(object.headers, name, "", true);
}

std::string ListValue(const std::string& list, const wchar_t* key) {
  return WideToUTF8(ExtractValueFromCommaSeparatedString(UTF8ToWide(list), key));
}

// x-amz-meta-Color -> x_amz_meta_color: conditions are lower-cased, so only
// the lower-case name can be reached.
std::string MetadataVariableName(const std::string& header) {
  std::string name = LowerAscii(header);
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

}  // namespace

bool CParserS3base::SetS3ObjectVariables(const AWS_S3_Object& object, std::string* error_text,
                                         bool all) {
  refused_variables_.clear();
  define_all_ = all;
  SetDateVariables("curr_");
  SetDateVariables("s3_", object.LastModified);
  SetAgeVariables("s3_", object.LastModified, false, true);
  SetMainObjectVariables(object);
  SetHeaderObjectVariables(object);
  SetMetadataVariables(object);
  SetAclVariables(object);
  define_all_ = false;
  if (refused_variables_.empty()) return true;
  if (error_text != nullptr) *error_text = refused_variables_;
  return false;
}

void CParserS3base::SetMainObjectVariables(const AWS_S3_Object& object) {
  const PathNameParts parts = SplitPathName(object.Key);
  DefineStringIfWanted("s3_name", parts.name);
  DefineStringIfWanted("s3_path", object.Key);
  DefineStringIfWanted("s3_extension", parts.extension);
  DefineStringIfWanted("s3_stem", parts.stem);
  DefineIntIfWanted("s3_size", static_cast<int64_t>(object.Size));
  DefineIntIfWanted("s3_sizekb", static_cast<int64_t>(object.Size / 1024));
  DefineIntIfWanted("s3_sizemb", static_cast<int64_t>(object.Size / 1024 / 1024));
  DefineStringIfWanted("s3_md5", object.ETag);
  DefineStringIfWanted("s3_etag", object.ETag);
  DefineStringIfWanted("s3_owner", object.OwnerDisplayName);
  DefineStringIfWanted("s3_owner_id", object.OwnerID);
  DefineStringIfWanted("s3_storage_class", object.StorageClass);
  DefineBoolIfWanted("s3_is_directory", object.folder);
  DefineBoolIfWanted("s3_exists", !object.ETag.empty());
  DefineStringIfWanted("s3_version_id", object.VersionId);
  DefineBoolIfWanted("s3_is_latest_version", object.IsLatestVersion());
  DefineBoolIfWanted("s3_is_delete_marker", object.IsDeleteMarker());
  DefineIntIfWanted("s3_prev_version_num", object.GetVersionIndex());
  const std::string cache_control = HeaderValue(object, "cache-control");
  DefineStringIfWanted("cache_control", cache_control);
  DefineIntIfWanted("s3_object_max_age", LeadingInteger32(ListValue(cache_control, L"max-age")));
  DefineStringIfWanted("content_type", HeaderValue(object, "content-type"));
  DefineStringIfWanted("x_amz_server_side_encryption",
                       HeaderValue(object, "x-amz-server-side-encryption"));
  DefineStringIfWanted("x_amz_website_redirect_location",
                       HeaderValue(object, "x-amz-website-redirect-location"));
  DefineStringIfWanted("x_amz_version_id", HeaderValue(object, "x-amz-version-id"));
}

void CParserS3base::SetExpiryVariables(const std::string& header_value, const std::string& prefix) {
  // With every variable wanted, the groups of a header the object has are too.
  if (header_value.empty() || !(uses_expiry_ || define_all_)) return;
  const pt::ptime expiry = HTTP_Date_2_PTime(ListValue(header_value, L"expiry-date"));
  SetDateVariables(prefix, expiry);
  SetAgeVariables(prefix, expiry, true, false);
}

void CParserS3base::SetHeaderObjectVariables(const AWS_S3_Object& object) {
  const std::string expiration = HeaderValue(object, "x-amz-expiration");
  DefineStringIfWanted("x_amz_expiration", expiration);
  DefineBoolIfWanted("s3_object_expires", !expiration.empty());
  SetExpiryVariables(expiration, "expiry_");

  const std::string restore = HeaderValue(object, "x-amz-restore");
  DefineStringIfWanted("x_amz_restore", restore);
  DefineBoolIfWanted("glacier_restored", !restore.empty());
  DefineBoolIfWanted("restore_ongoing_request", ListValue(restore, L"ongoing-request") == "true");
  SetExpiryVariables(restore, "restore_expiry_");
}

void CParserS3base::SetMetadataVariables(const AWS_S3_Object& object) {
  for (const auto& [header, value] : object.headers) {
    if (!boost::algorithm::istarts_with(header, kMetadataPrefix)) continue;
    DefineStringIfWanted(MetadataVariableName(header), value);
  }
}

void CParserS3base::SetAclVariables(const AWS_S3_Object& object) {
  for (const auto& [grantee, permissions] : object.ACL.grants) {
    DefineStringIfWanted("s3_acl_" + LowerAscii(grantee), permissions);
  }
  const AclSummary summary = SummarizeAcl(object.ACL.grants, object.OwnerDisplayName);
  DefineStringIfWanted("s3_acl", summary.text);
  DefineBoolIfWanted("s3_acl_is_private", summary.is_private);
  DefineBoolIfWanted("s3_acl_is_public_read", summary.is_public_read);
  DefineBoolIfWanted("s3_acl_is_public_read_write", summary.is_public_read_write);
}

/*
 * Defines the condition variables that describe an S3 object: its fixed fields, dates and ages of
 * LastModified, expiry and restore dates taken from headers, x-amz-meta- metadata and ACL grants.
 * SetS3ObjectVariables sets define_all_ from all, runs these groups in a fixed order and then
 * reports the names the engine refused. When not every variable is wanted, SetMainObjectVariables
 * fills only the slots in object_plan_, and ObjectVariableValue computes just the value for the
 * index it is given. The header-based groups are skipped unless the condition uses them
 * (uses_expiry_, uses_metadata_, uses_acl_) or all is true.
 */
#include <boost/algorithm/string/predicate.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <iterator>

#include "conditions/acl_summary.hpp"
#include "conditions/engine_int_value.hpp"
#include "conditions/parser_s3.hpp"
#include "conditions/path_name_parts.hpp"
#include "conditions/value_text.hpp"
#include "conditions/variable_tables.hpp"
#include "foundation/text_helpers.hpp"
#include "foundation/text_lists.hpp"
#include "foundation/time_texts.hpp"
#include "foundation/unicode.hpp"
#include "s3client/s3_object.hpp"

namespace pt = boost::posix_time;

namespace {

constexpr char kMetadataPrefix[] = "x-amz-meta-";

// Callers test the result for emptiness to decide whether the header is present.
std::string HeaderValue(const AWS_S3_Object& object, const char* name) {
  return GetHeaderValue(object.headers, name, "", true);
}

// Header values have always been read through wide text: bytes that are no
// valid UTF-8 come out as that round trip makes them.
std::string AsWideTextReadsIt(const std::string& text) {
  // Only text that holds a byte of 0x80 or above goes through the conversion; pure ASCII is
  // returned as it is.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return WideToUTF8(UTF8ToWide(text));
  }
  return text;
}

std::string ListValue(const std::string& list, const CommaSeparatedValueReader& key) {
  if (list.empty()) return {};
  // Both the whole list and the extracted value go through the same round trip, so non-ASCII bytes
  // read the same as in any other header value.
  return AsWideTextReadsIt(key.Extract(AsWideTextReadsIt(list)));
}

const CommaSeparatedValueReader& MaxAgeKey() {
  // A function-local static, built once on first use; C++11 makes that first initialisation
  // thread-safe.
  static const CommaSeparatedValueReader key("max-age");
  return key;
}

const CommaSeparatedValueReader& OngoingRequestKey() {
  static const CommaSeparatedValueReader key("ongoing-request");
  return key;
}

const CommaSeparatedValueReader& ExpiryDateKey() {
  static const CommaSeparatedValueReader key("expiry-date");
  return key;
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

mup::Value Text(std::string value) {
  return mup::Value(std::move(value));
}

// One named variable of the object, computed only when asked for.
mup::Value ObjectVariableValue(std::size_t variable, const AWS_S3_Object& object) {
  switch (variable) {
    case kS3Name:
      return Text(SplitPathName(object.Key).name);
    case kS3Path:
      return Text(object.Key);
    case kS3Extension:
      return Text(SplitPathName(object.Key).extension);
    case kS3Stem:
      return Text(SplitPathName(object.Key).stem);
    case kS3Size:
      return IntValue(static_cast<int64_t>(object.Size));
    case kS3SizeKb:
      return IntValue(static_cast<int64_t>(object.Size / 1024));
    case kS3SizeMb:
      return IntValue(static_cast<int64_t>(object.Size / 1024 / 1024));
    // md5 and etag share the object's ETag text.
    case kS3Md5:
    case kS3ETag:
      return Text(object.ETag);
    case kS3Owner:
      return Text(object.OwnerDisplayName);
    case kS3OwnerId:
      return Text(object.OwnerID);
    case kS3StorageClass:
      return Text(object.StorageClass);
    case kS3IsDirectory:
      return mup::Value(object.folder);
    case kS3Exists:
      // An object counts as existing when it carries a non-empty ETag.
      return mup::Value(!object.ETag.empty());
    case kS3VersionId:
      return Text(object.VersionId);
    case kS3IsLatestVersion:
      return mup::Value(object.IsLatestVersion());
    case kS3IsDeleteMarker:
      return mup::Value(object.IsDeleteMarker());
    case kS3PrevVersionNum:
      return IntValue(object.GetVersionIndex());
    case kCacheControl:
      return Text(HeaderValue(object, "cache-control"));
    case kS3ObjectMaxAge:
      // The max-age entry is taken out of cache-control and read as a leading 32-bit integer.
      return IntValue(
          LeadingInteger32(ListValue(HeaderValue(object, "cache-control"), MaxAgeKey())));
    case kContentType:
      return Text(HeaderValue(object, "content-type"));
    case kServerSideEncryption:
      return Text(HeaderValue(object, "x-amz-server-side-encryption"));
    case kWebsiteRedirectLocation:
      return Text(HeaderValue(object, "x-amz-website-redirect-location"));
    case kVersionIdHeader:
      return Text(HeaderValue(object, "x-amz-version-id"));
    case kExpiration:
      return Text(HeaderValue(object, "x-amz-expiration"));
    case kS3ObjectExpires:
      // True whenever the expiration header is present, whatever its content.
      return mup::Value(!HeaderValue(object, "x-amz-expiration").empty());
    case kRestore:
      return Text(HeaderValue(object, "x-amz-restore"));
    case kGlacierRestored:
      return mup::Value(!HeaderValue(object, "x-amz-restore").empty());
    default:
      // The last index, and any index not listed above, reads the ongoing-request entry of
      // x-amz-restore and is true only for the exact text "true".
      return mup::Value(ListValue(HeaderValue(object, "x-amz-restore"), OngoingRequestKey()) ==
                        "true");
  }
}

}  // namespace

// Returns false, and copies the refusal text into error_text when it is non-null, if the engine
// refused any name during this call. The refusal list is cleared first, so it covers only this
// object.
bool CParserS3base::SetS3ObjectVariables(const AWS_S3_Object& object, std::string* error_text,
                                         bool all) {
  refused_variables_.clear();
  define_all_ = all;
  object_variables_given_ = true;
  SetDateVariables("curr_");
  SetDateVariables("s3_", object.LastModified);
  // With age_names set, the ages are named s3_age_ followed by each age field name, counted back
  // from LastModified.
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
  // Planned path: only the slots the condition reads are filled, each stamped with the current
  // item.
  if (!define_all_) {
    for (const auto& [variable, slot] : object_plan_) {
      AssignSlot(*slot, ObjectVariableValue(variable, object));
    }
    return;
  }
  // Defining everything walks the whole table, using each index both as the name position and as
  // the ObjectVariableValue selector.
  for (std::size_t i = 0; i < std::size(kObjectVariableNames); ++i) {
    DefineVariable(kObjectVariableNames[i], ObjectVariableValue(i, object));
  }
}

void CParserS3base::SetExpiryVariables(const std::string& header_value, const std::string& prefix) {
  // With every variable wanted, the groups of a header the object has are too.
  if (header_value.empty() || !(uses_expiry_ || define_all_)) return;
  // The expiry-date entry is parsed as an HTTP date. Its ages are counted toward the future and
  // named by the prefix plus the field name, without "age_".
  const pt::ptime expiry = HTTP_Date_2_PTime(ListValue(header_value, ExpiryDateKey()));
  SetDateVariables(prefix, expiry);
  SetAgeVariables(prefix, expiry, true, false);
}

void CParserS3base::SetHeaderObjectVariables(const AWS_S3_Object& object) {
  // This early return skips both header lookups when no expiry group is needed.
  if (!uses_expiry_ && !define_all_) return;
  SetExpiryVariables(HeaderValue(object, "x-amz-expiration"), "expiry_");
  SetExpiryVariables(HeaderValue(object, "x-amz-restore"), "restore_expiry_");
}

void CParserS3base::SetMetadataVariables(const AWS_S3_Object& object) {
  if (!define_all_ && !uses_metadata_) return;
  for (const auto& [header, value] : object.headers) {
    // The prefix match ignores case, and the variable keeps the whole header name, prefix
    // included.
    if (!boost::algorithm::istarts_with(header, kMetadataPrefix)) continue;
    DefineStringIfWanted(MetadataVariableName(header), value);
  }
}

void CParserS3base::SetAclVariables(const AWS_S3_Object& object) {
  if (!define_all_ && !uses_acl_) return;
  for (const auto& [grantee, permissions] : object.ACL.grants) {
    // One variable per grantee; the grantee is lower-cased but, unlike metadata names, keeps its
    // dashes.
    DefineStringIfWanted("s3_acl_" + LowerAscii(grantee), permissions);
  }
  // The summary is built from all grants together with the owner's display name.
  const AclSummary summary = SummarizeAcl(object.ACL.grants, object.OwnerDisplayName);
  DefineStringIfWanted("s3_acl", summary.text);
  DefineBoolIfWanted("s3_acl_is_private", summary.is_private);
  DefineBoolIfWanted("s3_acl_is_public_read", summary.is_public_read);
  DefineBoolIfWanted("s3_acl_is_public_read_write", summary.is_public_read_write);
}

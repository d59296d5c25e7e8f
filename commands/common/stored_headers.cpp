#include "commands/common/stored_headers.hpp"

#include <boost/algorithm/string/predicate.hpp>

namespace {

using boost::algorithm::iequals;
using boost::algorithm::istarts_with;

// The object's metadata besides x-amz-meta-*: a copy told to keep its
// source's metadata takes these from the source, not from the request.
const char* const kContentHeaders[] = {
    "Cache-Control",    "Content-Disposition", "Content-Encoding",
    "Content-Language", "Content-Type",        "Expires",
};

const char* const kStoredHeaders[] = {
    "x-amz-website-redirect-location",     "x-amz-storage-class",          "x-amz-object-lock-mode",
    "x-amz-object-lock-retain-until-date", "x-amz-object-lock-legal-hold",
};

const char* const kAclHeaders[] = {
    "x-amz-acl",
    "x-amz-grant-read",
    "x-amz-grant-read-acp",
    "x-amz-grant-write-acp",
    "x-amz-grant-full-control",
};

constexpr const char* kTagsHeader = "x-amz-tagging";
constexpr const char* kUserMetadataPrefix = "x-amz-meta-";
// x-amz-server-side-encryption and its companions (-aws-kms-key-id,
// -context, -bucket-key-enabled, -customer-algorithm, -customer-key...).
constexpr const char* kEncryptionHeader = "x-amz-server-side-encryption";

template <std::size_t N>
bool IsOneOf(const std::string& name, const char* const (&names)[N]) {
  for (const char* known : names) {
    if (iequals(name, known)) return true;
  }
  return false;
}

bool IsEncryptionHeader(const std::string& name) {
  const std::string encryption = kEncryptionHeader;
  return iequals(name, encryption) || istarts_with(name, encryption + "-");
}

HeaderVerdict AclHeaderVerdict(MetaCommand command) {
  switch (command) {
    case MetaCommand::kSetMeta:
      return HeaderVerdict::kAclUndone;
    case MetaCommand::kCopyKeepingAcl:
    case MetaCommand::kCopyKeepingAll:
      return HeaderVerdict::kAclCopied;
    default:
      return HeaderVerdict::kKept;
  }
}

}  // namespace

HeaderVerdict StoredHeaderVerdict(const std::string& name, MetaCommand command) {
  const std::string prefix = kUserMetadataPrefix;
  const bool metadata_kept =
      command == MetaCommand::kCopyKeepingMetadata || command == MetaCommand::kCopyKeepingAll;
  const HeaderVerdict metadata =
      metadata_kept ? HeaderVerdict::kMetadataCopied : HeaderVerdict::kKept;
  if (istarts_with(name, prefix)) {
    return name.size() > prefix.size() ? metadata : HeaderVerdict::kNotStored;
  }
  if (IsOneOf(name, kContentHeaders)) return metadata;
  if (IsEncryptionHeader(name) || IsOneOf(name, kStoredHeaders)) return HeaderVerdict::kKept;
  if (IsOneOf(name, kAclHeaders)) return AclHeaderVerdict(command);
  if (iequals(name, kTagsHeader)) {
    return command == MetaCommand::kPut ? HeaderVerdict::kKept : HeaderVerdict::kTagsCopied;
  }
  return HeaderVerdict::kNotStored;
}

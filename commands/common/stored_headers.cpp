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

}  // namespace

HeaderVerdict StoredHeaderVerdict(const std::string& name, MetaCommand command) {
  const std::string prefix = kUserMetadataPrefix;
  const HeaderVerdict metadata = command == MetaCommand::kCopyKeepingMetadata
                                     ? HeaderVerdict::kMetadataCopied
                                     : HeaderVerdict::kKept;
  if (istarts_with(name, prefix)) {
    return name.size() > prefix.size() ? metadata : HeaderVerdict::kNotStored;
  }
  if (IsOneOf(name, kContentHeaders)) return metadata;
  if (IsEncryptionHeader(name) || IsOneOf(name, kStoredHeaders)) return HeaderVerdict::kKept;
  // A copy that keeps its source's ACL still sends the typed one: the copy is
  // made with it, and the source's ACL is put over it afterwards.
  if (IsOneOf(name, kAclHeaders)) {
    return command == MetaCommand::kSetMeta ? HeaderVerdict::kAclUndone : HeaderVerdict::kKept;
  }
  if (iequals(name, kTagsHeader)) {
    return command == MetaCommand::kPut ? HeaderVerdict::kKept : HeaderVerdict::kTagsCopied;
  }
  return HeaderVerdict::kNotStored;
}

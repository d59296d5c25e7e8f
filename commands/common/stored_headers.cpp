#include "commands/common/stored_headers.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include "foundation/text_helpers.hpp"
#include "s3client/copy_kept_headers.hpp"

namespace {

using boost::algorithm::iequals;

const char* const kAclHeaders[] = {
    "x-amz-acl",
    "x-amz-grant-read",
    "x-amz-grant-read-acp",
    "x-amz-grant-write-acp",
    "x-amz-grant-full-control",
};

constexpr const char* kTagsHeader = "x-amz-tagging";

}  // namespace

HeaderVerdict StoredHeaderVerdict(const std::string& name, MetaCommand command) {
  const HeaderVerdict metadata = command == MetaCommand::kCopyKeepingMetadata
                                     ? HeaderVerdict::kMetadataCopied
                                     : HeaderVerdict::kKept;
  if (IsUserMetadataName(name) || IsContentHeaderName(name)) return metadata;
  if (IsEncryptionHeaderName(name) || IsObjectSettingName(name)) return HeaderVerdict::kKept;
  // A copy that keeps its source's ACL still sends the typed one: the copy is
  // made with it, and the source's ACL is put over it afterwards.
  if (EqualsOneIgnoringAsciiCase(name, kAclHeaders)) {
    return command == MetaCommand::kSetMeta ? HeaderVerdict::kAclUndone : HeaderVerdict::kKept;
  }
  if (iequals(name, kTagsHeader)) {
    return command == MetaCommand::kPut ? HeaderVerdict::kKept : HeaderVerdict::kTagsCopied;
  }
  return HeaderVerdict::kNotStored;
}

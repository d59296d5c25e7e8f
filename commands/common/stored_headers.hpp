#pragma once
#include <string>

// Which request headers of a -meta list the service keeps with the object
// that put, copy or setmeta makes. Any other header (say "owner") is ignored
// by the service: the command would report a change that never happened.

// The command whose request carries the list.
enum class MetaCommand {
  kPut,                  // a new object: ACL headers and tags are taken too
  kCopy,                 // a server-side copy: it keeps the tags of its source
  kCopyKeepingMetadata,  // a copy that keeps its source's metadata as well
  kSetMeta,              // a copy onto itself, after which the object's own ACL is put back
};

enum class HeaderVerdict {
  kKept,
  kNotStored,       // the service keeps no such header with an object
  kAclUndone,       // an ACL header that setmeta's restored ACL would undo
  kTagsCopied,      // x-amz-tagging, which a copy ignores for its source's tags
  kMetadataCopied,  // user metadata or a content header, which a copy that
                    // keeps its source's metadata ignores
};

// x-amz-meta-NAME and the headers the service stores as part of the object
// (content headers, storage class, encryption, tags, website redirect,
// object lock, the ACL headers) are kept as the command allows; names
// compare without regard to case.
HeaderVerdict StoredHeaderVerdict(const std::string& name, MetaCommand command);

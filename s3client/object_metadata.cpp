#include "s3client/aws_client.hpp"
#include "s3client/copy_kept_headers.hpp"
#include "s3client/copy_source_read.hpp"
#include "s3client/metadata_list.hpp"

namespace {

constexpr const char* kAlreadyMatching = "Existing object metadata already matching.";

// True when the object already carries what is wanted: every wanted value
// (compared exactly), no header that is to be removed (an empty wanted value),
// with `replace` nothing beyond what is wanted, and no storage class (which
// is always rewritten).
bool MetadataMatches(const HeaderMap& current, const HeaderMap& wanted, bool replace) {
  size_t count = 0;
  for (const auto& [name, value] : wanted) {
    const auto found = FindHeaderNoCase(current, name);
    if (value.empty()) {
      if (found != current.end()) return false;
      continue;
    }
    if (found == current.end() || found->second != value) return false;
    ++count;
  }
  if (replace && current.size() != count) return false;
  return FindHeaderNoCase(wanted, "x-amz-storage-class") == wanted.end();
}

}  // namespace

AWS_S3_Object AWS::SetObjectMetadata(const std::string& bucket, const std::string& key,
                                     const MetadataList& metadata, bool replace, bool keep_acl,
                                     AWS_RESULT_DATA& result, HttpHandle* holder,
                                     const ObjectExpectation* expected, const AWS_S3_Object* known,
                                     const HeaderMap* acl_headers, const CopySourceRead* also) {
  AWS_S3_Object current;
  if (known != nullptr) {
    current = *known;
    result.Reset();
  } else {
    current = HeadObject(bucket, key, "", nullptr, result, holder);
    if (result.RequestFailure()) return AWS_S3_Object();
  }
  if (expected != nullptr && !IsExpectedObject(current, *expected, result)) {
    return AWS_S3_Object();
  }
  // The copy takes the object just read, and no other that replaced it since.
  CopySourceRead read = also != nullptr ? *also : CopySourceRead();
  NoteSourceHead(read, current);
  // The copy sends back what the object keeps and nothing else of the reply.
  current.headers = CopyKeptHeaders(current.headers);
  HeaderMap wanted;
  SetMetadataFromList(metadata, wanted, true, false);
  if (MetadataMatches(current.headers, wanted, replace)) {
    result.Reset();
    result.extra_info = kAlreadyMatching;
    return AWS_S3_Object();
  }
  if (replace) current.headers.clear();
  // Only a typed entry's empty value asks for a removal: an empty value the
  // object holds is its metadata and stays.
  HeaderMap merged = current.headers;
  MergeMetadataFromList(metadata, merged, true, true);
  MetadataList list;
  MetadataMapToList(merged, list);
  // The ACL the caller knows the object holds goes with the copy as it is;
  // else, to keep it, it is read and sent with the copy.
  if (acl_headers != nullptr) AppendMetadataToList(*acl_headers, list);
  return CopyObjectWithACL(bucket, key, bucket, key, false, keep_acl && acl_headers == nullptr, "",
                           "", "", &list, result, holder, &read);
}

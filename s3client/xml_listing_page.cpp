/*
 * Turns the entries of a listing page into AWS_S3_Object records added to the end of a list. These
 * are Contents elements, or Version and DeleteMarker elements for a listing of versions, plus each
 * CommonPrefixes' Prefix as a folder. A version index runs on across the pages of one listing
 * through a state kept per thread. A page that is not a continuation resets that state, so a
 * thread must read the pages of one listing in order before it starts another.
 */
#include <limits>

#include "foundation/time_texts.hpp"
#include "s3client/xml_replies.hpp"
#include "s3client/xml_tree.hpp"

namespace {

// The numbering of versions runs on from one page to the next of the same
// listing; a listing runs on one thread.
struct VersionNumbering {
  std::string lastKey;
  uint16_t counter = 0;
};
thread_local VersionNumbering numbering;

std::string EntryETag(const std::string& text) {
  // After WithoutQuotes, every single quote left anywhere in the ETag is removed as well.
  std::string etag = WithoutQuotes(text);
  std::erase(etag, '\'');
  return etag;
}

void ReadEntry(AWS_S3_Object& object, const XmlTree& entry, bool versions, bool deleteMarker) {
  object.Key = XmlText(entry, "Key");
  object.LastModified = ISO8601_2_PTime(XmlText(entry, "LastModified"));
  object.ETag = EntryETag(XmlText(entry, "ETag"));
  const int64_t size = XmlInt64(XmlText(entry, "Size"));
  // A negative size is stored as 0, since the field is unsigned.
  object.Size = size < 0 ? 0 : static_cast<uint64_t>(size);
  object.OwnerID = XmlText(entry, "Owner.ID");
  object.OwnerDisplayName = XmlText(entry, "Owner.DisplayName");
  object.StorageClass = XmlText(entry, "StorageClass");
  if (versions) {
    object.SetVersionEntry(true);
    object.SetDeleteMarker(deleteMarker);
    if (const XmlTree* latest = XmlChild(entry, "IsLatest")) {
      // An IsLatest that reads as no boolean counts as false; with no IsLatest element the flag is
      // not set here.
      object.SetIsLatest(XmlBoolean(latest->data()).value_or(false));
    }
    object.VersionId = XmlText(entry, "VersionId");
  }
}

// Newest entry of a key 0, each older version one more; a delete marker keeps
// 0 but starts the count for its key.
void NumberVersion(AWS_S3_Object& object) {
  // A marker, a version and a version of key "a" give the versions the indexes 1 and 2. The
  // counter stops at 65535 rather than wrapping to 0.
  if (object.Key != numbering.lastKey) numbering.counter = 0;
  if (!object.IsDeleteMarker()) {
    if (object.Key == numbering.lastKey &&
        numbering.counter < std::numeric_limits<uint16_t>::max()) {
      ++numbering.counter;
    }
    object.SetVersionIndex(numbering.counter);
  }
  numbering.lastKey = object.Key;
}

}  // namespace

void AWSReplyReaders::ParseListBucketXML(std::list<AWS_S3_Object>& entries, const std::string& xml,
                                         bool versions, bool continuation) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) {
    // A first page that does not parse still resets the numbering, so nothing from an earlier
    // listing carries over.
    if (!continuation) numbering = VersionNumbering();
    return;
  }
  ParseListBucketXML(entries, tree, versions, continuation);
}

void AWSReplyReaders::ParseListBucketXML(std::list<AWS_S3_Object>& entries, const XmlTree& page,
                                         bool versions, bool continuation) {
  if (!continuation) numbering = VersionNumbering();
  const XmlTree* root = XmlDocumentElement(page);
  if (root == nullptr) return;
  // Entries are numbered in the order the tree holds them; any other child, CommonPrefixes
  // included, is skipped here.
  for (const auto& [name, entry] : *root) {
    const bool isEntry =
        versions ? (name == "Version" || name == "DeleteMarker") : name == "Contents";
    if (!isEntry) continue;
    AWS_S3_Object& object = entries.emplace_back();
    ReadEntry(object, entry, versions, name == "DeleteMarker");
    if (versions) NumberVersion(object);
  }
}

int AWSReplyReaders::ParseCommonPrefixesXML(std::list<AWS_S3_Object>& entries,
                                            const std::string& xml) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) return 0;
  return ParseCommonPrefixesXML(entries, tree);
}

int AWSReplyReaders::ParseCommonPrefixesXML(std::list<AWS_S3_Object>& entries,
                                            const XmlTree& page) {
  const XmlTree* root = XmlDocumentElement(page);
  if (root == nullptr) return 0;
  int count = 0;
  // Only the direct Prefix children of each CommonPrefixes become folders. The count is of the
  // folders this page added, not the size of the list.
  for (const auto& [name, group] : *root) {
    if (name != "CommonPrefixes") continue;
    for (const auto& [childName, prefix] : group) {
      if (childName != "Prefix") continue;
      AWS_S3_Object& folder = entries.emplace_back();
      folder.Key = prefix.data();
      folder.folder = true;
      ++count;
    }
  }
  return count;
}

#include <functional>
#include <memory>

#include "foundation/size_sums.hpp"
#include "foundation/wildcards.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/listing_condition.hpp"
#include "s3client/listing_entry_pass.hpp"
#include "s3client/listing_indexes.hpp"
#include "s3client/listing_page_order.hpp"
#include "s3client/reply_body_io.hpp"
#include "s3client/reply_document.hpp"
#include "s3client/reply_value_checks.hpp"
#include "s3client/xml_tree.hpp"

// The one listing driver: pages through a folder, derives folder entries,
// filters names, then runs the per-entry pass (fetches, condition, reports)
// and fills the totals and indexes.

namespace {

// The listing's settings as the driver reads them from the flags.
struct ListingShape {
  bool folders_only = false;
  bool files_only = false;
  bool regex = false;
  bool versions = false;
  bool wants_folders = false;
};

ListingShape ShapeOf(uint32_t flags) {
  ListingShape shape;
  shape.folders_only = (flags & LIST_ONLY_FOLDERS) != 0;
  shape.wants_folders = (flags & (LIST_ONLY_FOLDERS | LIST_INCLUDE_FOLDERS)) != 0;
  shape.files_only = !shape.wants_folders;
  shape.regex = (flags & LIST_REGEX) != 0;
  shape.versions = (flags & LIST_VERSIONS) != 0;
  return shape;
}

// An exact name narrows the request itself.
std::string EffectivePrefix(const std::string& prefix, const std::string& pattern, bool regex) {
  if (pattern.empty() || regex || HasWildcards(pattern)) return prefix;
  return prefix + pattern;
}

// The evaluator for a condition, or the reason the listing cannot run: a
// condition is never ignored.
std::unique_ptr<IListingCondition> PrepareCondition(const std::string& condition,
                                                    AWS_RESULT_DATA& result) {
  std::unique_ptr<IListingCondition> evaluator = MakeListingCondition();
  if (!evaluator) {
    result.SetInternalError(kInternalErrorCondition,
                            "Conditions cannot be evaluated: no condition evaluator is installed.");
    return nullptr;
  }
  std::string error_text;
  if (!evaluator->Compile(condition, error_text)) {
    result.SetInternalError(kInternalErrorCondition,
                            "Condition error : '" + condition + "' : " + error_text);
    return nullptr;
  }
  return evaluator;
}

class ListingRun {
 public:
  ListingRun(AWS& client, AWS_S3_Bucket& bucket, AWS_RESULT_DATA& result, const ListingShape& shape)
      : client_(client), bucket_(bucket), result_(result), shape_(shape) {
    request_.SetAbortFlagPtr(client.GetAbortFlag());
  }

  // Reads every page (one with first_page_only); false when a request failed
  // or a page did not go on from the pages before (the result tells which).
  bool ReadPages(const std::string& prefix, const std::string& delimiter,
                 const std::string& pattern, int32_t max_keys, bool first_page_only,
                 int32_t* excluded_count, uint64_t* excluded_bytes, HttpHandle* holder,
                 S3PageCallback page_callback, const std::function<bool()>& after_page) {
    const ListingScope asked = ListingScope::Sent(prefix, delimiter);
    ListingPageOrder order;
    PageMarker marker;
    for (bool first = true;; first = false) {
      client_.ListObjectsPage(bucket_.name, prefix, delimiter, max_keys, shape_.versions,
                              marker.key, marker.id, request_, holder);
      result_ = request_.result_data;
      if (request_.RequestFailure()) return false;
      XmlTree page;
      const char* root = shape_.versions ? "ListVersionsResult" : "ListBucketResult";
      // A page that lists again what a page before listed (the service
      // starting over) is refused before any of it is shown or acted on.
      if (!ReadReplyDocument(request_.Reply(), root, page, result_) ||
          !CheckListingPage(page, asked, result_) || !order.Take(page, result_)) {
        return false;
      }
      const bool more = !first_page_only && AWS::ParseIsTruncatedXML(page);
      PageMarker next;
      if (more) {
        next = NextMarker(page, order.LastName());
        if (!order.MovesOn(marker, next, result_)) return false;
      }
      ReadPage(page, first, delimiter.empty(), pattern, excluded_count, excluded_bytes);
      if (page_callback != nullptr) {
        page_callback(bucket_, excluded_count != nullptr ? *excluded_count : 0, false);
      }
      if (after_page && !after_page()) return false;
      if (!more) return true;
      marker = std::move(next);
    }
  }

  // Derived folders come after every page, neither filtered nor excluded.
  void AppendDerivedFolders(const std::string& prefix) {
    for (AWS_S3_Object& folder : folders_) {
      if (folder.Key == prefix) continue;
      bucket_.entries.push_back(std::move(folder));
      ++bucket_.folderCount;
    }
    folders_.clear();
  }

 private:
  // Reads one page into the record.
  void ReadPage(const XmlTree& page, bool first, bool recursive, const std::string& pattern,
                int32_t* excluded_count, uint64_t* excluded_bytes) {
    auto& entries = bucket_.entries;
    const size_t held = entries.size();
    const auto last_held = entries.empty() ? entries.end() : std::prev(entries.end());
    AWS::ParseListBucketXML(entries, page, shape_.versions, !first);
    uint64_t page_folders = static_cast<uint64_t>(AWS::ParseCommonPrefixesXML(entries, page));
    const auto first_new = last_held == entries.end() ? entries.begin() : std::next(last_held);
    if (recursive && shape_.wants_folders)
      AWS::AddFolderEntriesFromKeys(entries, first_new, folders_);
    const size_t before = entries.size();
    AWS::FilterListedObjects(entries, pattern, first_new, shape_.folders_only, shape_.files_only,
                             shape_.regex, nullptr, &page_folders, excluded_count, excluded_bytes);
    bucket_.folderCount = first ? page_folders : bucket_.folderCount + page_folders;
    if (entries.size() < before) bucket_.filtered = true;
    bucket_.foundCount += entries.size() - held;
  }

  // The next page starts where this one says, its marker sent back as it
  // came; a page that names none goes on after the last key or folder read.
  PageMarker NextMarker(const XmlTree& page, const std::string& last_name) const {
    PageMarker next;
    next.key = AWS::ParseNextMarkerXML(page, shape_.versions);
    if (next.key.empty()) next.key = last_name;
    if (shape_.versions) {
      next.id = AWS::ParseNextVersionIdMarkerXML(page);
      if (next.id.empty()) next.id = "null";
    }
    return next;
  }

  AWS& client_;
  AWS_S3_Bucket& bucket_;
  AWS_RESULT_DATA& result_;
  const ListingShape shape_;
  CReplyBodyIO request_;
  std::list<AWS_S3_Object> folders_;
};

// Under LIST_STREAM: runs the pass over what the record holds (one page, or
// the derived folders), counts and sums what it kept, then lets it go.
// False when the pass ended early.
bool ReportAndRelease(ListingEntryPass& pass, AWS_S3_Bucket& bucket, uint64_t& kept_bytes) {
  const bool whole = RunListingEntryPass(pass);
  for (const AWS_S3_Object& entry : bucket.entries) AddSaturating(kept_bytes, entry.Size);
  bucket.entryCount += bucket.entries.size();
  bucket.entries.clear();
  return whole;
}

}  // namespace

void AWS::ListObjects(AWS_S3_Bucket& bucket, AWS_RESULT_DATA& result, const std::string& prefix,
                      const std::string& delimiter, const std::string& pattern, uint32_t flags,
                      uint64_t* total_bytes, int32_t* excluded_count, uint64_t* excluded_bytes,
                      const WildcardList* header_filter, const WildcardList* grantee_filter,
                      const std::string& condition, int32_t max_keys, MD5_INDEX* md5_index,
                      HttpHandle* holder, S3ObjectCallback object_callback, void* user_data,
                      S3PageCallback page_callback, S3ProgressCallback progress_callback) {
  const ListingShape shape = ShapeOf(flags);
  const std::string effective_prefix = EffectivePrefix(prefix, pattern, shape.regex);
  if (total_bytes != nullptr) *total_bytes = 0;
  if (excluded_count != nullptr) *excluded_count = 0;
  if (excluded_bytes != nullptr) *excluded_bytes = 0;
  bucket.folderCount = 0;
  bucket.entryCount = 0;
  bucket.foundCount = 0;
  bucket.filtered = false;
  ListingEntryPass pass{*this, bucket, result};
  pass.fetch_metadata = (flags & LIST_GET_METADATA) != 0;
  pass.fetch_acl = (flags & LIST_GET_ACL) != 0;
  std::unique_ptr<IListingCondition> evaluator;
  if (!condition.empty()) {
    evaluator = PrepareCondition(condition, result);
    if (!evaluator) return;
    pass.fetch_metadata = pass.fetch_metadata || evaluator->UsesHeaderVariables();
    pass.fetch_acl = pass.fetch_acl || evaluator->UsesAclVariables();
  }
  if (page_callback != nullptr) page_callback(bucket, 0, true);

  const bool entry_pass =
      object_callback != nullptr || pass.fetch_metadata || pass.fetch_acl || evaluator;
  pass.header_filter = header_filter;
  pass.grantee_filter = grantee_filter;
  pass.condition = evaluator.get();
  pass.excluded_count = excluded_count;
  pass.excluded_bytes = excluded_bytes;
  pass.holder = holder;
  pass.callback = object_callback;
  pass.user_data = user_data;
  pass.progress = progress_callback;
  // Streaming needs someone who takes the entries as they come.
  const bool stream = (flags & LIST_STREAM) != 0 && object_callback != nullptr;
  uint64_t kept_bytes = 0;
  std::function<bool()> after_page;
  if (stream) after_page = [&] { return ReportAndRelease(pass, bucket, kept_bytes); };

  ListingRun run(*this, bucket, result, shape);
  if (!run.ReadPages(effective_prefix, delimiter, pattern, max_keys,
                     (flags & LIST_FIRST_PAGE_ONLY) != 0, excluded_count, excluded_bytes, holder,
                     page_callback, after_page)) {
    if (!stream) bucket.entryCount = bucket.entries.size();
    return;
  }
  if (delimiter.empty() && shape.wants_folders) run.AppendDerivedFolders(effective_prefix);

  if (stream) {
    ReportAndRelease(pass, bucket, kept_bytes);
    if (total_bytes != nullptr) *total_bytes = kept_bytes;
    return;
  }
  if (entry_pass) RunListingEntryPass(pass);
  bucket.entryCount = bucket.entries.size();
  FillListingTotals(bucket, total_bytes, (flags & LIST_KEY_INDEX) != 0, md5_index);
}

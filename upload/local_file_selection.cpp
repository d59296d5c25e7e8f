/*
 * Picks the local files a put uploads, and from a bucket listing the local files to delete and the
 * S3 objects to purge. ScanLocalFiles resets the result and runs a LocalFileSelector over the
 * source. The selector resolves the source, compiles the regex if one is asked for and prepares
 * the conditions. It lists the bucket when a condition needs S3 data, then visits every file the
 * walk finds. Each visit marks the listed object under the file's key as matched, so the purge
 * afterwards takes only the listed objects that no visited file claimed. A failure is recorded in
 * the result and ends the run.
 */
#include "upload/local_file_selection.hpp"

#include <sys/stat.h>

#include <utf8.h>
#include <boost/regex.hpp>
#include <cerrno>
#include <memory>
#include <optional>
#include <stdexcept>

#include "conditions/parser_s3.hpp"
#include "foundation/display_text.hpp"
#include "foundation/multipart_etag.hpp"
#include "foundation/subtract_path.hpp"
#include "foundation/unicode.hpp"
#include "foundation/wildcards.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/listing_progress.hpp"
#include "s3client/md5_index.hpp"
#include "s3client/s3_bucket.hpp"
#include "shell/handler_toolkit.hpp"
#include "upload/local_file.hpp"
#include "upload/local_source.hpp"
#include "upload/local_walk.hpp"

// -2 never stops a purge. -1 stops it only when it would take every listed object. Example: a
// limit of 5 with 6 candidates returns true, and with 5 candidates returns false.
bool PurgeExceedsLimit(int64_t limit, uint64_t candidates, uint64_t listed_objects) {
  if (limit == -2 || candidates == 0) return false;
  if (limit == -1) return candidates == listed_objects;
  // Any other negative number is a typo, never a licence to delete without
  // limit: it stops every purge, as 0 does.
  return limit < 0 || static_cast<uint64_t>(limit) < candidates;
}

namespace {

// What one file's condition found, for the decision and the "Excl:" line.
struct FileVerdict {
  bool name_ok = false;
  // Cleared again when the condition failed, so that such a file never becomes a local-delete
  // candidate.
  bool has_counterpart = false;
  AWS_S3_Object counterpart;
  bool condition_false = false;
  std::string variable_error;
  std::string evaluation_error;
  bool request_error = false;
  AWS_RESULT_DATA request_result;
  std::string request_label;
  std::string file_error;

  // A failed condition differs from a false one: it is always printed, and a file with one is
  // never deleted.
  bool ConditionFailed() const {
    return !variable_error.empty() || !evaluation_error.empty() || request_error;
  }
};

bool ReadAttributes(const std::string& path, uint64_t& size, LocalFileStamp& stamp,
                    std::string& error) {
  stamp = ReadLocalFileStamp(path);
  if (!stamp.valid) {
    // errno is read straight after the failed stamp read, before any other call can change it.
    error = LocalErrorText(errno);
    return false;
  }
  size = static_cast<uint64_t>(stamp.size);
  return true;
}

class LocalFileSelector {
 public:
  LocalFileSelector(AWS& client, const LocalScanRequest& request, LocalScanResult& result)
      : client_(client), request_(request), result_(result) {}

  void Run() {
    std::string error_path;
    std::string error_text;
    if (!ResolveLocalSource(request_.source, request_.subfolders, request_.regex, source_,
                            error_path, error_text)) {
      FailFileSystem(error_path, error_text);
      return;
    }
    if (request_.regex && !CompileRegex()) return;
    result_.base_folder = source_.folder;
    PrepareConditions();
    // The bucket is listed only when there is a condition that uses S3 data; PrepareConditions
    // makes one whenever purge or local delete needs the listing.
    if (condition_ && !local_only_ && !ListBucket()) return;
    Walk();
    // After a walk failure, the result gets no files, no deletions and no purge candidates.
    if (result_.failure != LocalScanFailure::kNone) return;
    CollectPurgeCandidates();
    // The sets are ordered by LocalPathLess, so the files come out folder by folder.
    for (const LOCAL_FILE& file : upload_set_) result_.files.push_back(file.Path);
    for (const LOCAL_FILE& file : delete_set_) {
      result_.local_delete.push_back(file.Path);
      result_.local_delete_stamps.push_back(file.Stamp);
    }
  }

 private:
  void FailFileSystem(const std::string& path, const std::string& text) {
    result_.failure = LocalScanFailure::kFileSystem;
    result_.error_path = path;
    result_.error_text = text;
  }

  bool CompileRegex() {
    try {
      regex_.emplace(UTF8ToWide(request_.source), boost::regex::perl);
      return true;
    } catch (const boost::regex_error&) {
      result_.failure = LocalScanFailure::kBadRegex;
      return false;
    }
  }

  void PrepareConditions() {
    const bool needs_listing = request_.want_purge || !request_.local_delete_condition.empty();
    if (!request_.condition.empty()) {
      condition_ = std::make_unique<CParserS3>();
      condition_->SetCondition(request_.condition);
      // A condition that uses no S3 variables needs no listing.
      local_only_ = !condition_->UsesS3Variables();
      // Evaluated per file at upload time instead.
      if (request_.no_bucket_listing && !local_only_) condition_.reset();
    }
    if (needs_listing) {
      if (!condition_) {
        condition_ = std::make_unique<CParserS3>();
        // With purge or local delete but no condition, a condition of "true" makes the listing
        // happen and lets every file the name selects through.
        condition_->SetCondition("true");
      }
      local_only_ = false;
    }
    if (!request_.local_delete_condition.empty()) {
      local_delete_ = std::make_unique<CParserS3>();
      local_delete_->SetCondition(request_.local_delete_condition);
    }
  }

  bool ListBucket() {
    listing_ =
        AWS_S3_Bucket(request_.bucket, boost::posix_time::not_a_date_time, request_.s3_folder);
    HttpHandle holder;
    client_.ListObjects(listing_, result_.listing_result, request_.s3_folder,
                        request_.subfolders ? "" : "%2F", request_.s3_name, LIST_KEY_INDEX, nullptr,
                        nullptr, nullptr, nullptr, nullptr, "", 0, request_.md5_index, &holder,
                        nullptr, nullptr, ListS3ObjectsProgressCallback,
                        CheckS3ObjectsProgressCallback);
    // Set even when the listing failed; PurgeExceedsLimit compares against this count for the -1
    // limit.
    result_.listed_objects = listing_.entries.size();
    if (!result_.listing_result.RequestFailure()) return true;
    result_.failure = LocalScanFailure::kListing;
    return false;
  }

  void Walk() {
    // Reports zero counts before the walk, so the display starts before the first file.
    if (request_.progress != nullptr) request_.progress(0, 0);
    if (source_.single_file) {
      // A single file is visited directly, with the folder plus the pattern as its path.
      Visit(LocalWalkEntry{source_.folder + source_.pattern, source_.pattern});
      return;
    }
    const bool recursive = request_.subfolders;
    LocalWalkError error;
    if (!WalkLocalFolder(
            source_.folder, recursive, request_.cancel,
            [this](const LocalWalkEntry& entry) { Visit(entry); }, error)) {
      FailFileSystem(error.path, error.text);
    }
  }

  void Visit(const LocalWalkEntry& entry) {
    ++seen_;
    if (!Select(entry)) ++not_selected_;
    if (request_.progress != nullptr) request_.progress(seen_, not_selected_);
  }

  bool NameMatches(const std::string& name, FileVerdict& verdict) const {
    // Wildcard and regex are tried in turn. A wildcard miss falls through to the regex, if there
    // is one. With neither a wildcard nor a regex, every name matches.
    if (source_.named_in_tree) return name == source_.pattern;
    if (source_.wildcard && WildcardMatch(source_.pattern, name)) return true;
    if (!regex_) return !source_.wildcard;
    try {
      return boost::regex_match(UTF8ToWide(name), *regex_);
    } catch (const std::runtime_error& error) {
      // An expression too complex to match against this name: the file is
      // excluded and reported, the selection goes on.
      verdict.evaluation_error = error.what();
      return false;
    }
  }

  void FetchCounterpartDetails(const std::string& key, FileVerdict& verdict) {
    // HEAD and ACL requests are made only when either condition uses those variables. The first
    // failing request ends the fetch and sets request_error.
    const bool headers = condition_->UsesHeaderVariables() ||
                         (local_delete_ && local_delete_->UsesHeaderVariables());
    const bool acl =
        condition_->UsesAclVariables() || (local_delete_ && local_delete_->UsesAclVariables());
    verdict.request_label = " (" + request_.bucket + "/" + key + ")";
    AWS_RESULT_DATA& result = verdict.request_result;
    if (headers) {
      const AWS_S3_Object head =
          client_.HeadObject(request_.bucket, key, "", nullptr, result, &holder_);
      if (result.RequestFailure()) {
        verdict.request_error = true;
        return;
      }
      verdict.counterpart.headers = head.headers;
    }
    if (acl) {
      const AWS_S3_Object read =
          client_.GetObjectACL(request_.bucket, key, "", nullptr, result, &holder_);
      if (result.RequestFailure()) {
        verdict.request_error = true;
        return;
      }
      verdict.counterpart.ACL = read.ACL;
      verdict.counterpart.OwnerID = read.OwnerID;
      verdict.counterpart.OwnerDisplayName = read.OwnerDisplayName;
    }
  }

  // A file given a name of its own is stored under that name: its
  // counterpart (and what the purge must keep) is the object of that name.
  std::string KeyOf(const std::string& relative) const {
    // Example: s3_folder "d/" with relative "x/y.txt" gives "d/x/y.txt"; with s3_name "n.txt" it
    // gives "d/n.txt".
    return request_.s3_folder + (request_.s3_name.empty() ? relative : request_.s3_name);
  }

  // The purge keeps the object of a file whose name could not be checked.
  void KeepCounterpart(const std::string& relative) {
    const auto found = listing_.keyIndex.find(KeyOf(relative));
    if (found != listing_.keyIndex.end()) found->second->SetLocalMatch(true);
  }

  void EvaluateCondition(const std::string& path, const std::string& relative,
                         FileVerdict& verdict) {
    const std::string key = KeyOf(relative);
    const auto found = listing_.keyIndex.find(key);
    if (found != listing_.keyIndex.end()) {
      verdict.has_counterpart = true;
      verdict.counterpart = *found->second;
      // The object is marked before the condition runs, so it is kept from the purge whether the
      // file is then uploaded or not.
      found->second->SetLocalMatch(true);
    }
    const bool multipart_etag =
        verdict.has_counterpart && IsMultipartETag(verdict.counterpart.ETag);
    condition_->ResetVariables();
    std::string error;
    if (!condition_->SetLocalFileVariables(path, verdict.has_counterpart,
                                           multipart_etag ? request_.part_size : 0, &error)) {
      verdict.variable_error = error;
    }
    if (local_delete_) {
      local_delete_->ResetVariables();
      // True without checking: the local-delete condition is evaluated only for a file that has a
      // counterpart.
      local_delete_->SetLocalFileVariables(path, true, 0, nullptr);
    }
    // Folder objects get no HEAD or ACL requests.
    if (verdict.has_counterpart && !verdict.counterpart.folder) {
      FetchCounterpartDetails(key, verdict);
    }
    const AWS_S3_Object empty;
    const AWS_S3_Object& object = verdict.has_counterpart ? verdict.counterpart : empty;
    error.clear();
    if (!condition_->SetS3ObjectVariables(object, &error, false) &&
        verdict.variable_error.empty()) {
      verdict.variable_error = error;
    }
    if (local_delete_) local_delete_->SetS3ObjectVariables(object, nullptr, false);
    // After any failure, the condition is not evaluated, and the verdict keeps the error instead
    // of a value.
    if (verdict.ConditionFailed()) return;
    bool value = true;
    if (!condition_->EvaluateCondition(value)) {
      verdict.evaluation_error = condition_->GetLastErrorText();
    } else if (!value) {
      verdict.condition_false = true;
    }
  }

  bool LocalDeleteWanted(const FileVerdict& verdict) {
    // Only a file whose key was listed can be deleted locally, and only when its condition
    // evaluates without error and is true.
    if (!local_delete_ || !verdict.has_counterpart) return false;
    bool value = false;
    return local_delete_->EvaluateCondition(value) && value;
  }

  bool Select(const LocalWalkEntry& entry) {
    // A name that is not UTF-8 cannot make a key (and the text conversions
    // would turn its bytes into others): it is looked at before anything else.
    const std::string raw_relative = entry.path.substr(
        entry.path.compare(0, source_.folder.size(), source_.folder) == 0 ? source_.folder.size()
                                                                          : 0);
    // The folder prefix is cut by a plain byte comparison; if the path does not start with the
    // folder, the whole path is checked.
    if (!utf8::is_valid(raw_relative.begin(), raw_relative.end())) {
      ExcludeBadName(entry, raw_relative);
      return false;
    }
    const std::string relative = SubtractPath(entry.path, source_.folder);
    FileVerdict verdict;
    verdict.name_ok = NameMatches(entry.name, verdict);
    // A regex that threw keeps the file's object from the purge, since it is not known whether the
    // file was meant.
    if (!verdict.evaluation_error.empty()) KeepCounterpart(relative);
    // A local-delete candidate is deleted only as it was when its condition held.
    const LocalFileStamp before_condition =
        local_delete_ ? ReadLocalFileStamp(entry.path) : LocalFileStamp();
    // A file that the name leaves out never reaches EvaluateCondition, so its listed object stays
    // unmarked and can be purged.
    if (verdict.name_ok && condition_) EvaluateCondition(entry.path, relative, verdict);
    if (verdict.ConditionFailed()) verdict.has_counterpart = false;
    bool selected = verdict.name_ok && !verdict.ConditionFailed() && !verdict.condition_false;
    uint64_t size = 0;
    LocalFileStamp stamp;
    if (selected) {
      // A selected file whose attributes cannot be read is not uploaded; the read error goes to
      // file_error and is printed.
      selected = ReadAttributes(entry.path, size, stamp, verdict.file_error);
      if (selected) {
        upload_set_.insert(LOCAL_FILE{entry.path, stamp.modified_seconds, stamp});
        result_.selected_bytes += size;
        return true;
      }
    }
    bool delete_candidate = false;
    std::string size_error;
    // A second read, only to count the bytes of a file not uploaded; its error is recorded only if
    // no earlier one was.
    if (ReadAttributes(entry.path, size, stamp, size_error)) {
      if (LocalDeleteWanted(verdict)) {
        delete_candidate = true;
        // The stored stamp is the one read before the condition, not the one just read.
        delete_set_.insert(LOCAL_FILE{entry.path, stamp.modified_seconds, before_condition});
        result_.local_delete_bytes += size;
      } else {
        // A file neither uploaded nor deleted is counted as excluded.
        ++result_.excluded_count;
        result_.excluded_bytes += size;
      }
    } else if (verdict.file_error.empty()) {
      verdict.file_error = size_error;
    }
    // Failed conditions are always printed; delete candidates are not printed, even under
    // -showexcl.
    const bool show = (request_.show_excluded && !delete_candidate) || verdict.ConditionFailed();
    if (show) PrintExcluded(relative, verdict);
    return false;
  }

  // Counted as excluded as any other file left out. Only a file that the
  // source pattern selects is reported as an error: the others were never
  // meant (they show under -showexcl as any file the pattern leaves out).
  void ExcludeBadName(const LocalWalkEntry& entry, const std::string& relative) {
    uint64_t size = 0;
    LocalFileStamp stamp;
    std::string error;
    // Its bytes count as excluded only when its attributes can be read.
    if (ReadAttributes(entry.path, size, stamp, error)) {
      ++result_.excluded_count;
      result_.excluded_bytes += size;
    }
    FileVerdict verdict;
    const std::string shown = PrintableLocalName(relative);
    // The error is also printed when the regex threw on this name.
    if (NameMatches(entry.name, verdict) || !verdict.evaluation_error.empty()) {
      platform::ConsolePrintf("Excl: %S (Error: The file name is not valid UTF-8.)\n",
                              shown.c_str());
    } else if (request_.show_excluded) {
      platform::ConsolePrintf("Excl: %S\n", shown.c_str());
    }
  }

  void PrintExcluded(const std::string& relative, const FileVerdict& verdict) {
    platform::ConsolePrintf("Excl: %S", DisplayText(relative).c_str());
    if (verdict.request_error) {
      platform::ConsolePrintf(" (");
      PrintS3Error(verdict.request_result, verdict.request_label, false);
      platform::ConsolePrintf(")");
    } else if (verdict.condition_false) {
      // A false condition prints the variables text of the condition.
      platform::ConsolePrintf(" (%S)", DisplayText(condition_->GetVariablesText()).c_str());
    }
    for (const std::string* error :
         {&verdict.variable_error, &verdict.evaluation_error, &verdict.file_error}) {
      if (!error->empty()) platform::ConsolePrintf(" (Error: %S)", error->c_str());
    }
    platform::ConsolePrintf("\n");
  }

  bool IsTargetMarker(const std::string& key) const {
    // Example: s3_folder "d/" and key "d/".
    return !request_.s3_folder.empty() && key == request_.s3_folder;
  }

  void CollectPurgeCandidates() {
    if (!request_.want_purge) return;
    // Runs after the whole walk, so each object is looked at once every file has had its chance to
    // mark it.
    for (const auto& [key, object] : listing_.keyIndex) {
      // The target folder's own marker stands for the local folder itself,
      // not for a file that is gone.
      if (object->HasLocalMatch() || object->folder || IsTargetMarker(key)) continue;
      result_.purge.push_back(*object);
      result_.purge_bytes += object->Size;
    }
  }

  AWS& client_;
  const LocalScanRequest& request_;
  LocalScanResult& result_;
  LocalSource source_;
  std::optional<boost::wregex> regex_;
  std::unique_ptr<CParserS3> condition_;
  std::unique_ptr<CParserS3> local_delete_;
  // Starts true, so that with no condition nothing is listed.
  bool local_only_ = true;
  AWS_S3_Bucket listing_;
  // Reused for the HEAD and ACL requests of every file.
  HttpHandle holder_;
  LocalFileSet upload_set_;
  LocalFileSet delete_set_;
  uint64_t seen_ = 0;
  uint64_t not_selected_ = 0;
};

}  // namespace

void ScanLocalFiles(AWS& client, const LocalScanRequest& request, LocalScanResult& result) {
  // The result is reset first, so nothing from an earlier scan carries over into it.
  result = LocalScanResult();
  // Also without a listing: the files this command uploads are copied from
  // this bucket when another file has the same bytes.
  if (request.md5_index != nullptr) request.md5_index->bucket = request.bucket;
  LocalFileSelector selector(client, request, result);
  selector.Run();
}

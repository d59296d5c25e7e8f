/*
 * Implements ls. Command_ls reads the listing and display flags, the filter options, the grouping
 * and the target path. An empty path or "/" goes to ListBuckets; anything else goes to
 * ListBucketOrFolder. Both run listings through ListFolder, which streams each page to
 * ListObjectsCallback with the shared display state. Group data and failed entries therefore build
 * up in display across the listing. With -ce nothing is printed and only the status tells whether
 * the location exists.
 */
#include "commands/ls.hpp"

#include <algorithm>
#include <list>

#include "commands/common/command_target.hpp"
#include "commands/common/flag_lists.hpp"
#include "commands/common/list_display.hpp"
#include "commands/common/list_groups.hpp"
#include "conditions/filter_flags.hpp"
#include "foundation/wildcards.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/listing_progress.hpp"
#include "s3client/s3_bucket.hpp"
#include "shell/c_numbers.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/key_watcher.hpp"

namespace {

// With -ce only the first page is requested, with at most this many keys; a small page is enough
// to show something is there.
constexpr int32_t kCheckExistenceKeys = 2;
// The bucket list is the top of every path, as the prompt shows it.
constexpr const char* kBucketListLabel = "/";

// The flags of one ls command line.
struct ListOptions {
  bool recursive = false;
  bool check_only = false;
  uint32_t flags = 0;
  int32_t max_keys = 0;
  std::string group;
};

// Reads each flag in turn. The -showmeta and -showacl flags also set the LIST_ bits that ask the
// client for that data per entry.
void ReadListFlags(CommandArgs& args, ListOptions& options, LIST_DISPLAY_PARMS& display) {
  options.recursive = HasOption(args, "s");
  const bool folders = HasOption(args, "d");
  const bool only_folders = HasOption(args, "od");
  if (only_folders) options.flags |= LIST_ONLY_FOLDERS;
  // -od sets both bits, because showing only folders requires folders to be included.
  if (folders || only_folders) options.flags |= LIST_INCLUDE_FOLDERS;
  if (HasOption(args, "r")) options.flags |= LIST_REGEX;
  options.check_only = HasOption(args, "ce");
  display.md5Layout = HasOption(args, "md5");
  display.plainBytes = HasOption(args, "bytes");
  display.extended = HasOption(args, "ext");
  if (HasOption(args, "inclversions")) options.flags |= LIST_VERSIONS;
  display.showVersionIds = HasOption(args, "showverids");
  HasOption(args, "sep", &display.separator);
  std::string value;
  // value is reused: the -showmeta text is split before -showacl overwrites it, and both are split
  // before -maxkeys reads into it.
  display.showMetadata = HasOption(args, "showmeta", &value);
  display.shownHeaders = SplitFlagList(value);
  display.showACL = HasOption(args, "showacl", &value);
  display.shownGrantees = SplitFlagList(value);
  HasOption(args, "maxkeys", &value);
  // Read like atol; a negative count is no count either: the service default.
  options.max_keys = std::max(ParseLong32(value), 0);
  if (options.max_keys != 0)
    platform::ConsolePrintf("Max keys per request : %d\n", options.max_keys);
  display.sumOnly = HasOption(args, "sum");
  HasOption(args, "grp", &options.group);
  if (display.showMetadata) options.flags |= LIST_GET_METADATA;
  if (display.showACL) options.flags |= LIST_GET_ACL;
}

// The state of one listing of a bucket or folder.
struct FolderListing {
  AWS_S3_Bucket record;
  uint64_t total_bytes = 0;
  // Entries left out by the filters and their bytes; ListObjects adds to them through pointers and
  // the totals line prints them.
  int32_t excluded_count = 0;
  uint64_t excluded_bytes = 0;
  AWS_RESULT_DATA result;
};

// check_only here comes from LIST_FIRST_PAGE_ONLY in flags, while options.check_only drops the
// print and progress callbacks. ListBucketOrFolder sets both together. ListBuckets passes
// options.flags without the page bit, so a recursive -ce over all buckets lists each one fully
// without printing.
void ListFolder(AWS& aws, FolderListing& listing, const ListOptions& options,
                const std::string& folder, const std::string& delimiter, const std::string& name,
                uint32_t flags, const std::string& condition, LIST_DISPLAY_PARMS& display) {
  listing.record.prefix = folder;
  display.prefix = folder;
  const bool check_only = (flags & LIST_FIRST_PAGE_ONLY) != 0;
  // The entries are printed or grouped as each page arrives, and not kept.
  aws.ListObjects(listing.record, listing.result, folder, delimiter, name, flags | LIST_STREAM,
                  &listing.total_bytes, &listing.excluded_count, &listing.excluded_bytes, nullptr,
                  nullptr, condition, check_only ? kCheckExistenceKeys : options.max_keys, nullptr,
                  nullptr, options.check_only ? nullptr : ListObjectsCallback, &display,
                  options.check_only ? nullptr : ListS3ObjectsProgressCallback, nullptr);
}

// Without -s each bucket is printed as a location, or not at all with -ce. With -s each bucket is
// listed recursively from its root with an empty delimiter.
int ListBuckets(AWS& aws, const ListOptions& options, const std::string& name,
                const std::string& condition, LIST_DISPLAY_PARMS& display, int* count) {
  std::list<AWS_S3_Bucket> buckets;
  AWS_RESULT_DATA result;
  aws.ListBuckets(buckets, result);
  if (result.RequestFailure()) {
    PrintS3Error(result, kBucketListLabel, true);
    return kStatusFailure;
  }
  // count receives the number of buckets, not of the objects listed under -s.
  if (count != nullptr) *count = static_cast<int>(buckets.size());
  int status = kStatusSuccess;
  for (const AWS_S3_Bucket& bucket : buckets) {
    if (!options.recursive) {
      if (!options.check_only) {
        PrintText("\n");
        PrintListLocation(bucket.name, "");
      }
      continue;
    }
    // Groups are cleared for each bucket, so the groups of one bucket are not carried into the
    // next.
    display.groups.clear();
    FolderListing listing;
    listing.record.name = bucket.name;
    ListFolder(aws, listing, options, "", "", name, options.flags, condition, display);
    if (listing.result.RequestFailure()) {
      PrintS3Error(listing.result, bucket.name, true);
      status = kStatusFailure;
    } else if (!options.check_only) {
      PrintListTotals(listing.record, display, aws, listing.total_bytes, listing.excluded_count,
                      listing.excluded_bytes);
    }
    // An abort stops after the current bucket; the buckets already listed keep their output.
    if (aws.IsAborted()) break;
  }
  // Entries that failed during any listing make the command fail, even when every request
  // succeeded.
  return display.failedEntries != 0 ? kStatusFailure : status;
}

// Lists one bucket or folder. Non-recursive listings use %2F, the URL-encoded "/", as the
// delimiter, so S3 returns each subfolder as a single prefix.
int ListBucketOrFolder(AWS& aws, const ListOptions& options, const S3Target& target,
                       const std::string& typed, const std::string& condition,
                       LIST_DISPLAY_PARMS& display, int* count) {
  FolderListing listing;
  listing.record.name = target.bucket;
  uint32_t flags = options.flags;
  // A folder that holds only folders exists as well.
  if (options.check_only) flags |= LIST_FIRST_PAGE_ONLY | LIST_INCLUDE_FOLDERS;
  ListFolder(aws, listing, options, target.folder, options.recursive ? "" : "%2F", target.name,
             flags, condition, display);
  // count is set before the failure check, so it holds what was counted even when the request
  // failed.
  if (count != nullptr) *count = static_cast<int>(listing.record.entryCount);
  if (listing.result.RequestFailure()) {
    PrintS3Error(listing.result, target.bucket + "/" + target.folder, true);
    return kStatusFailure;
  }
  const bool whole_bucket = target.folder.empty() && target.name.empty();
  // An empty result still counts as found for a whole bucket, or when a condition was given and
  // may have excluded every entry.
  if (listing.record.entryCount != 0 || whole_bucket || !condition.empty()) {
    if (!options.check_only) {
      PrintListTotals(listing.record, display, aws, listing.total_bytes, listing.excluded_count,
                      listing.excluded_bytes);
    }
    return display.failedEntries != 0 ? kStatusFailure : kStatusSuccess;
  }
  if (!options.check_only) {
    // Without -ce, an empty result for a folder or name is reported as not found and fails.
    platform::ConsolePrintf("%S : Not Found\n", typed.c_str());
    return kStatusFailure;
  }
  // An empty folder exists when its marker object does. A plain name exists
  // only as that very key: the folder holding it proves nothing about it.
  const bool plain_name =
      !target.name.empty() && (options.flags & LIST_REGEX) == 0 && !HasWildcards(target.name);
  // e.g. "ls -ce bkt/dir/file.txt" with nothing listed sends a HEAD for the key built from folder
  // and name. A wildcard or -r name sends it for the folder key instead.
  const std::string key = plain_name ? target.Key() : target.folder;
  // At the bucket's root there is no marker object: the listing that
  // succeeded shows the bucket is there.
  if (key.empty()) return kStatusSuccess;
  AWS_RESULT_DATA result;
  // An empty version id asks for the current version.
  aws.HeadObject(target.bucket, key, "", nullptr, result);
  if (result.RequestFailure()) {
    PrintS3Error(result, target.bucket + "/" + key, true);
    return kStatusFailure;
  }
  return kStatusSuccess;
}

}  // namespace

void Help_ls() {
  PrintCommandHelp(
      "ls", "  (list objects)",
      {"::      ls [BUCKET_NAME]/[FOLDER]/[OBJECT] [-s] [-d] [-od] [-md5] [-r] [-bytes]",
       "::         [-ext] [-sep:SEP] [-showmeta:META] [-showacl:ACL] [-maxkeys:X]",
       "::         [-cond:\"FILTER\"] [-sum] [-grp:GROUP]",
       "::         [-inclversions] [-onlyprev] [-showverids]",
       "::         [-include:INCL] [-exclude:EXCL] [-rinclude:INCL] [-rexclude:EXCL]",
       "::         [-inclenc] [-exclenc] [-inclrr] [-exclrr] [-inclia] [-exclia]",
       "::         [-inclgl] [-exclgl] [-inclle] [-exclle]"});
}

int Command_ls(CommandArgs args, AWS& aws, int* count) {
  args.erase(args.begin());
  // count is zeroed first, so an early failure reports no entries.
  if (count != nullptr) *count = 0;
  ListOptions options;
  LIST_DISPLAY_PARMS display;
  ReadListFlags(args, options, display);
  FILTER_OPTIONS filter;
  if (ParseFilterOptions(args, filter) != 0) {
    platform::ConsolePrintf("\n");
    return kStatusFailure;
  }
  // -onlyprev needs the versions listed as well.
  if (filter.onlyprev) options.flags |= LIST_VERSIONS;
  if (CheckInvalidOptions(args, 1)) {
    Help_ls();
    return kStatusFailure;
  }
  // Grouping may need ACLs or headers, which set the same fetch bits as -showacl and -showmeta.
  if (!SetUpGrouping(display, options.group)) return kStatusFailure;
  if (display.groupUsesAcl) options.flags |= LIST_GET_ACL;
  if (display.groupUsesHeaders) options.flags |= LIST_GET_METADATA;
  const std::string typed = args.empty() ? std::string() : args[0];
  const bool regex = (options.flags & LIST_REGEX) != 0;
  // The regex flag is passed to path resolution, which interprets the typed path accordingly.
  const S3Target target = ResolveS3Target(typed, regex);
  CKeyWatcher watcher(aws.GetAbortFlag());
  // An empty path or "/" stands for the bucket list; target.name goes along as the name to match.
  if (target.path.empty() || target.path == "/") {
    return ListBuckets(aws, options, target.name, filter.cond, display, count);
  }
  return ListBucketOrFolder(aws, options, target, typed, filter.cond, display, count);
}

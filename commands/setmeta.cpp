/*
 * Changes the metadata of S3 objects, either merging the given entries into what each object has
 * or, with -replace, replacing it. Command_setmeta collects entries from -meta and from the -e,
 * -rr and -ia flags, checks their names, and resolves the path as setacl does. A single object is
 * changed by SetObjectMetadata, or only read with a HEAD when simulating. A pattern or filter
 * sends the work to SetObjectMetadataMulti, which reports each object through
 * SetMetaObjectCallback. EndObjectChange then prints the summary and sets the status.
 */
#include "commands/setmeta.hpp"

#include "commands/common/command_target.hpp"
#include "commands/common/flag_lists.hpp"
#include "commands/common/object_change_report.hpp"
#include "commands/common/operation_summary.hpp"
#include "conditions/filter_flags.hpp"
#include "foundation/s3_paths.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/kept_acl_read_refusal.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/key_watcher.hpp"

namespace {

// One group of -e, -rr, -ia: the first form found adds its entry.
struct PlusMinusFlag {
  const char* name;
  // Entry added for the plain or ":+" form: a header name, a colon and its value.
  const char* set_entry;
  // Entry added for the ":-" form: the header name alone.
  const char* remove_entry;
};

// Both -rr and -ia name x-amz-storage-class, so giving both adds two entries for the same header.
const PlusMinusFlag kPlusMinusFlags[] = {
    {"e", "x-amz-server-side-encryption:AES256", "x-amz-server-side-encryption"},
    {"rr", "x-amz-storage-class:REDUCED_REDUNDANCY", "x-amz-storage-class"},
    {"ia", "x-amz-storage-class:STANDARD_IA", "x-amz-storage-class"},
};

void ReadPlusMinusFlags(CommandArgs& args, MetadataList& entries) {
  for (const PlusMinusFlag& flag : kPlusMinusFlags) {
    const std::string name = flag.name;
    // The plain and ":+" forms are tested first, so a flag given both as ":+" and ":-" adds only
    // the set entry. For example, -rr:- adds "x-amz-storage-class" alone, while -e adds
    // "x-amz-server-side-encryption:AES256".
    if (HasOption(args, name) || HasOption(args, name + ":+")) {
      entries.push_back(flag.set_entry);
    } else if (HasOption(args, name + ":-")) {
      entries.push_back(flag.remove_entry);
    }
  }
}

}  // namespace

void Help_setmeta() {
  PrintCommandHelp(
      "setmeta", "  (set metadata associated with an object)",
      {"::    setmeta [BUCKET_NAME]/[FOLDER]/OBJECT [-s] [-r] [-replace]",
       "::            [-meta:META] [-e:+/-] [-rr:+/-] [-ia:+/-] [-sim] [-cond:\"FILTER\"]",
       "::            [-include:INCL] [-exclude:EXCL] [-rinclude:INCL] [-rexclude:EXCL]",
       "::            [-inclenc] [-exclenc] [-inclrr] [-exclrr] [-inclia] [-exclia]",
       "::            [-inclgl] [-exclgl] [-inclle] [-exclle]",
       "::",
       "::    Each object keeps its ACL: setmeta copies the object onto itself, and",
       "::    the copy carries the ACL read with GET ?acl as grant headers. One that",
       "::    is its owner's FULL_CONTROL alone goes as no ACL header, which makes an",
       "::    object of another account the writer's, with its FULL_CONTROL alone.",
       "::    One that grant headers cannot carry (a WRITE grant) is put back by a",
       "::    separate request (PUT ?acl) after the copy, under the requester as",
       "::    owner (the account the program signs as): a failure there is the",
       "::    object's error, naming the ACL it had.",
       "::    The copy names the ETag read in x-amz-copy-source-if-match and in",
       "::    x-amz-copy-if-match (Ceph RGW's): a service judging either does not",
       "::    copy another writer's object put there since (412). A copy refused",
       "::    for one goes again without it (RGW's, if the refusal names none), as",
       "::    later copies to that endpoint do: at once where the refusal named",
       "::    it; where it named none (a front end's page, an empty 403), once the",
       "::    same refusal met two copies in a row. Where neither is judged, the",
       "::    reply's ETag is checked before an ACL follows the copy; of an object",
       "::    uploaded in parts (ETag -N) only another ETag of parts is another",
       "::    object: one without a part count can be a copy's, and another",
       "::    writer's object there is copied and gets the ACL read.",
       "::    After a refusal of the condition (412) a HEAD shows what the key",
       "::    holds: the metadata the copy sent, with an ETag a copy of the object",
       "::    read can show (a retried copy that met its own change; never over a",
       "::    plain MD5), goes on as a copy made; the ETag read still, a refusal",
       "::    with another cause; a HEAD that fails, nothing known and nothing more",
       "::    done; anything else, another writer's object, which gets nothing",
       "::    more. An SSE-KMS, customer-key or weak (W/) ETag read is not",
       "::    compared with the copy's, and a weak one is not sent.",
       "::    An object whose HEAD shows a Swift large object (X-Object-Manifest,",
       "::    X-Object-Meta-Static-Large-Object) is not copied, as the service would",
       "::    make the copy empty: its metadata can be changed through the Swift API."});
}

// Shares ReportObjectChange with setacl; only the message and the final flag differ.
int SetMetaObjectCallback(const AWS_S3_Object* entry, const AWS_S3_Bucket& bucket,
                          const AWS_RESULT_DATA* result, uint64_t index, uint64_t total,
                          void* user_data) {
  return ReportObjectChange(entry, bucket, result, index, total, user_data,
                            "Would set metadata for ", true);
}

int Command_setmeta(CommandArgs args, AWS& aws, int*) {
  args.erase(args.begin());
  const bool recursive = HasOption(args, "s");
  const bool regex = HasOption(args, "r");
  bool simulate = HasOption(args, "sim");
  const bool replace = HasOption(args, "replace");
  std::string meta;
  HasOption(args, "meta", &meta);
  // The -meta text is split into entries first, and the flag entries are appended after them.
  MetadataList entries = SplitFlagList(meta);
  ReadPlusMinusFlags(args, entries);
  FILTER_OPTIONS filter;
  if (ParseFilterOptions(args, filter) != 0) {
    platform::ConsolePrintf("\n");
    return kStatusFailure;
  }
  if (OnlyPreviousVersionsRefused(filter.onlyprev, "setmeta")) return kStatusFailure;
  // Entry names are checked before the path is resolved, so a rejected name stops the command
  // before any request is sent.
  if (!MetadataNamesAccepted(entries, "nothing changed", MetaCommand::kSetMeta))
    return kStatusFailure;
  // As ls does: a regular expression is not a path and stays as typed.
  const S3Target target = ResolveS3Target(JoinTokens(args), regex);
  const std::string key = target.Key();
  // No key names the bucket itself: its copy onto itself would be a PUT to
  // the bucket.
  if (target.bucket.empty() || (entries.empty() && !replace) || (!regex && key.empty())) {
    Help_setmeta();
    return kStatusFailure;
  }
  CKeyWatcher watcher(aws.GetAbortFlag());
  AWS_RESULT_DATA result;
  // Stays 1 for a single object; the listing call replaces it with its own count.
  uint64_t count = 1;
  const ObjectSelection selection = SelectObjects(target, regex, recursive, !filter.cond.empty());
  if (selection.single) {
    // The change reads the object first; its simulation does the same.
    if (simulate) {
      aws.HeadObject(target.bucket, key, "", nullptr, result);
    } else {
      aws.SetObjectMetadata(target.bucket, key, entries, replace, true, result);
      // Called after every single-object change, whatever its outcome, with the object named as
      // bucket/key.
      NoteKeptAclReadRefusal(result, target.bucket + "/" + key, "setmeta", kMetadataNotChanged);
      // Nothing needed changing (no request was sent, and none failed):
      // said on a line of its own before the summary, which counts the
      // object as set all the same.
      if (result.IsNoResponse() && !result.RequestFailure()) {
        PrintText(result.extra_info + "\n");
      }
    }
  } else {
    // user_data is the address of simulate, the bool that SetMetaObjectCallback expects. The same
    // entries and replace flag go to every selected object.
    count = aws.SetObjectMetadataMulti(target.bucket, target.folder, selection.pattern, entries,
                                       replace, result, selection.recursive, selection.regex,
                                       simulate, filter.cond, SetMetaObjectCallback, &simulate);
  }
  // The summary is given the raw -meta text, not the parsed entries.
  return EndObjectChange(result, target, count, simulate, meta, "metadata");
}

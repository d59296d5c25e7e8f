/*
 * Runs copy. It reads the keep, ACL, encryption, storage-class and -meta flags, then refuses
 * settings the service would reject or drop. Next it echoes the settings and warnings, resolves
 * both targets and has the client make a server-side copy. Flags are read before the positional
 * count is checked, so that only the two targets remain. Settings are refused before any target is
 * resolved or request made. A failure names the destination when the reply carried a key, and the
 * source otherwise.
 */
#include "commands/copy.hpp"

#include "commands/common/command_target.hpp"
#include "commands/common/flag_lists.hpp"
#include "commands/common/multi_object_status.hpp"
#include "commands/common/object_info.hpp"
#include "commands/common/typed_headers.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/kept_acl_read_refusal.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/key_watcher.hpp"
#include "upload/storage_class_flags.hpp"

namespace {

struct CopyOptions {
  // -keep sets both keep fields; -keep:meta and -keep:acl each set one.
  bool keep_metadata = false;
  bool keep_acl = false;
  // Empty when no keep form was given; it is passed to the warning and to the refusal note so that
  // they quote the flag as typed.
  std::string keep_flag;  // the keep form found, as typed
  std::string canned_acl;
  std::string encryption;
  std::string storage_class;
  std::string storage_class_flag;  // the flag that set the class, as typed
  MetadataList metadata;
};

// Only the first keep form found counts: a second one stays among the tokens
// and is refused as an invalid option.
void ReadKeepFlag(CommandArgs& args, CopyOptions& options) {
  // The forms are tried in this order, not in the order typed.
  if (HasOption(args, "keep")) {
    options.keep_metadata = options.keep_acl = true;
    options.keep_flag = "-keep";
  } else if (HasOption(args, "keep:acl")) {
    options.keep_acl = true;
    options.keep_flag = "-keep:acl";
  } else if (HasOption(args, "keep:meta")) {
    options.keep_metadata = true;
    options.keep_flag = "-keep:meta";
  }
}

void ReadCopyFlags(CommandArgs& args, CopyOptions& options) {
  ReadKeepFlag(args, options);
  HasOption(args, "cacl", &options.canned_acl);
  // -e takes no value; it always asks for AES256.
  if (HasOption(args, "e")) options.encryption = "AES256";
  // The class that wins among -storageclass, -rr and -ia, and the flag that set it.
  ReadStorageClassFlags(args, options.storage_class, options.storage_class_flag);
  std::string metadata;
  HasOption(args, "meta", &metadata);
  // Entries are the '|'-separated pieces, with empty ones dropped.
  options.metadata = SplitFlagList(metadata);
}

// Only settings that were given are echoed; the closing rule line is always printed.
void EchoSettings(const CopyOptions& options) {
  if (options.keep_acl && options.keep_metadata) {
    PrintText("Copy ACL and Metadata\n");
  } else if (options.keep_acl) {
    PrintText("Copy ACL\n");
  } else if (options.keep_metadata) {
    PrintText("Copy Metadata\n");
  }
  if (!options.canned_acl.empty())
    PrintText("ACL Canned Permissions: " + options.canned_acl + "\n");
  if (!options.encryption.empty()) PrintText("S3 Encryption: " + options.encryption + "\n");
  if (!options.storage_class.empty()) PrintText("Storage Class: " + options.storage_class + "\n");
  if (!options.metadata.empty()) {
    PrintText("#########\nMETADATA:\n");
    for (const std::string& entry : options.metadata) PrintText(entry + "\n");
    PrintText("#########\n");
  }
  PrintText("----------\n");
}

void EchoPart(const char* label, const std::string& value, bool always) {
  // always prints the label even with an empty value; the buckets use it so a missing bucket still
  // shows.
  if (always || !value.empty()) platform::ConsolePrintf("%S%S\n", label, value.c_str());
}

void EchoTargets(const S3Target& source, const S3Target& destination) {
  EchoPart("Source Bucket   : ", source.bucket, true);
  EchoPart("Source Folder   : ", source.folder, false);
  EchoPart("Source File Name: ", source.name, false);
  EchoPart("Dest. Bucket    : ", destination.bucket, true);
  EchoPart("Dest. Folder    : ", destination.folder, false);
  EchoPart("Dest. File Name : ", destination.name, false);
}

// The first missing part, as a message; empty when both ends are named.
std::string MissingPart(const S3Target& source, const S3Target& destination) {
  // Checked in this order, and only the first missing part is reported.
  if (source.bucket.empty()) return "Specify bucket of source file.";
  if (source.name.empty()) return "Specify name of source file.";
  if (destination.bucket.empty()) return "Specify bucket of destination file.";
  if (destination.name.empty()) return "Specify name of destination file.";
  return {};
}

// A copy that keeps its source's metadata takes it from the source (the COPY
// directive): the service would drop metadata typed in -meta, so such a copy
// is refused before anything is copied, as are a -meta name the service would
// not keep and a canned ACL beside grant headers (which the service refuses).
// A typed ACL beside the kept one is sent: the warning says the source's is
// put over it.
bool SettingsAccepted(const CopyOptions& options) {
  // The kind decides whether user metadata and content headers in -meta are refused: they are
  // refused only when the source's metadata is kept.
  const MetaCommand kind =
      options.keep_metadata ? MetaCommand::kCopyKeepingMetadata : MetaCommand::kCopy;
  // Both refusals happen before anything is echoed or resolved.
  if (!MetadataNamesAccepted(options.metadata, "nothing copied", kind)) return false;
  return CannedAclApartFromGrants(options.canned_acl, options.metadata, "nothing copied");
}

std::vector<FlagHeader> CopyFlagHeaders(const CopyOptions& options) {
  // copy has a single encryption flag, so its label is "-e" whenever encryption is set.
  const std::string encryption_flag = options.encryption.empty() ? "" : "-e";
  // Positional fields in SettingFlags order: the mime slot is empty, so copy never adds a
  // Content-Type flag header, and one can come only from -meta.
  return FlagHeadersGiven({options.canned_acl, "", options.encryption, encryption_flag,
                           options.storage_class, options.storage_class_flag});
}

void PrintSettingWarnings(const CopyOptions& options) {
  PrintReplacedHeadersWarning(CopyFlagHeaders(options), options.metadata);
  // The kept-ACL warning applies only with -keep or -keep:acl; the replaced-header warning is
  // always checked.
  if (options.keep_acl) {
    PrintWarningLine(KeptAclWarning(options.keep_flag, options.canned_acl, options.metadata));
  }
}

}  // namespace

void Help_copy() {
  PrintCommandHelp("copy", "   (copy S3 object)",
                   {"::         copy [BUCKET]/[FOLDER]/FROMOBJECT [BUCKET]/[FOLDER]/TOOBJECT",
                    "::              [-cacl:CANNED_ACL] [-meta:METADATA] [-e] [-rr] [-ia]",
                    "::              [-storageclass:STORAGE] [-keep:KEEP]",
                    "::",
                    "::    -keep        keep the source's metadata (Content-Type included) and ACL",
                    "::    -keep:meta   keep the source's metadata (Content-Type included)",
                    "::    -keep:acl    keep the source's ACL",
                    "::    Without -keep or -keep:meta the copy replaces the metadata: the new",
                    "::    object has only the -meta entries, and the service's default",
                    "::    Content-Type unless -meta gives one; with them it has its source's,",
                    "::    and x-amz-meta-* or content headers in -meta are refused. Without",
                    "::    -keep or -keep:acl it has the -cacl ACL, or the service's default",
                    "::    (private); with them it gets its source's ACL, and a WARNING line",
                    "::    names the -cacl or ACL header in -meta that is not sent. That ACL",
                    "::    goes with the copy as grant headers, or as nothing when it is its",
                    "::    owner's FULL_CONTROL alone: the copy is then the copying account's,",
                    "::    with its FULL_CONTROL alone. One that grant headers cannot carry (a",
                    "::    WRITE grant) is put on the copy by a separate request (PUT ?acl)",
                    "::    after it is made, under the requester as owner (the account the",
                    "::    program signs as) in place of the source's; a failure there is the",
                    "::    copy's error, naming what it holds. With -keep or -keep:acl the",
                    "::    source's ETag is read first (HEAD) and the copy names it in",
                    "::    x-amz-copy-source-if-match and x-amz-copy-if-match (Ceph RGW's): a",
                    "::    service judging either does not copy another writer's object put",
                    "::    there since (412). A copy refused for one goes again without it",
                    "::    (RGW's, if the refusal names none), as later copies to that endpoint",
                    "::    do: at once where the refusal named it; where it named none (a",
                    "::    front end's page, an empty 403), once the same refusal met two",
                    "::    copies in a row. Where neither is judged, the reply's ETag is",
                    "::    checked before an ACL follows the copy; of an object uploaded in",
                    "::    parts (ETag -N) only another ETag of parts is another object: one",
                    "::    without a part count can be a copy's, and another writer's object",
                    "::    there is copied and gets the ACL read.",
                    "::    After a refusal of that condition (412) a HEAD of the source shows",
                    "::    whether another object took its place: one still holding the ETag",
                    "::    read makes the line say that the refusal had another cause, a HEAD",
                    "::    that fails that nothing is known of it. A reply naming another ETag",
                    "::    than the source's is checked the same way, and the copy goes on",
                    "::    when the source still has the ETag read (a service giving the copy",
                    "::    an ETag of its own). An SSE-KMS, customer-key or weak (W/) ETag",
                    "::    read is not compared, and a weak one is not sent.",
                    "::    With -keep:acl a source whose HEAD shows a Swift large object",
                    "::    (X-Object-Manifest, X-Object-Meta-Static-Large-Object) is not copied:",
                    "::    the service would make the copy empty. -keep:meta copies it whole.",
                    "::    The class of -storageclass is replaced by -rr's, and both by -ia's,",
                    "::    whatever the order typed.",
                    "::    A -meta entry replaces the header -cacl, -e or a storage-class flag",
                    "::    sets, and a later entry an earlier one of the same name (in any",
                    "::    letter case): one header is sent, and a WARNING line names both.",
                    "::    -cacl or x-amz-acl beside x-amz-grant-* is refused, as the service",
                    "::    refuses it."});
}

int Command_copy(CommandArgs args, AWS& aws, int*) {
  // Drops the command's own name, leaving flags and targets.
  args.erase(args.begin());
  CopyOptions options;
  ReadCopyFlags(args, options);
  // Flags have already been taken out of args, so fewer than two remaining tokens means a target
  // is missing.
  if (args.size() < 2 || CheckInvalidOptions(args, 2)) {
    Help_copy();
    return kStatusFailure;
  }
  if (!SettingsAccepted(options)) return kStatusFailure;
  EchoSettings(options);
  PrintSettingWarnings(options);
  const S3Target source = ResolveS3Target(args[0]);
  const S3Target destination = ResolveS3Target(args[1]);
  EchoTargets(source, destination);
  const std::string missing = MissingPart(source, destination);
  if (!missing.empty()) {
    PrintText(missing + "\n");
    return kStatusFailure;
  }
  // "bucket/key" forms used only in the messages below.
  const std::string from = source.bucket + "/" + source.Key();
  const std::string to = destination.bucket + "/" + destination.Key();
  // Held for the whole copy request and tied to the client's abort flag.
  CKeyWatcher watcher(aws.GetAbortFlag());
  AWS_RESULT_DATA result;
  const AWS_S3_Object copy =
      aws.CopyObjectWithACL(source.bucket, source.Key(), destination.bucket, destination.Key(),
                            options.keep_metadata, options.keep_acl, options.canned_acl,
                            options.encryption, options.storage_class, &options.metadata, result);
  // Only a copy that keeps the source's ACL reads it, so only then can that read have been
  // refused.
  if (options.keep_acl) NoteKeptAclReadRefusal(result, from, options.keep_flag, "no copy was made");
  // A copy that was made but holds less than it should is named itself.
  if (result.RequestFailure()) {
    // An empty key in the reply means no copy is known to exist, so the source is named; otherwise
    // the copy itself is named.
    PrintS3Error(result, copy.Key.empty() ? from : to, true);
    return kStatusFailure;
  }
  platform::ConsolePrintf("\nDone. Copied %S to %S\n", from.c_str(), to.c_str());
  PrintObjectInfo(copy, kInfoBasic, kInfoWithoutSize);
  return kStatusSuccess;
}

/*
 * Implements the put command, which uploads local files to S3 or, in folder mode, makes a folder
 * object. Command_s3put reads the flags into PUT_SETTINGS and refuses conflicting combinations. It
 * then resolves and prints the S3 target and selects local files, with an optional MD5 index and a
 * key watcher that can cancel the scan. Next it judges the purge limit and runs the upload phase.
 * Last, it hands the move candidates, files left and purge-limit verdict to EndOfUpload, whose
 * status ends the command. Each check prints its reason and returns failure before the upload
 * phase starts.
 */
#include "commands/put.hpp"

#include "commands/common/flag_lists.hpp"
#include "commands/common/multi_object_status.hpp"
#include "commands/common/typed_headers.hpp"

#include "commands/mkfol.hpp"

#include <atomic>
#include <boost/algorithm/string/case_conv.hpp>
#include <memory>

#include "foundation/display_text.hpp"
#include "foundation/endpoint_texts.hpp"
#include "foundation/path_resolution.hpp"
#include "foundation/s3_paths.hpp"
#include "foundation/unicode.hpp"
#include "foundation/wildcards.hpp"
#include "platform/console_color.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/md5_index.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/key_watcher.hpp"
#include "upload/end_of_upload.hpp"
#include "upload/local_file_selection.hpp"
#include "upload/local_files_progress.hpp"
#include "upload/put_selection_report.hpp"
#include "upload/put_settings.hpp"
#include "upload/upload_phase.hpp"

namespace {

// The console colour code for phase headings such as "Selecting Files"; it is passed straight to
// SetConsoleColor.
constexpr int kColorPhaseHeading = 96;

// White is restored before the newline, so the following line does not start in red.
void PrintRed(const std::string& text) {
  platform::SetConsoleColor(platform::kColorBrightRed);
  platform::ConsolePrintf("%S", text.c_str());
  platform::SetConsoleColor(platform::kColorWhite);
  platform::ConsolePrintf("\n");
}

// This text is appended to both the password-equals-hint and the hint-contains-password refusals
// in ClientEncryptionReady.
const char* kHintText =
    "The password hint is added unencrypted to the metadata of all uploaded files to help "
    "remember the password used for encryption and it should only be a hint to remember the "
    "encryption password used if needed. Please change the password hint using the command "
    "'setopt'.";

// The client-encryption settings -le needs; false after printing why not.
bool ClientEncryptionReady(AWS& client) {
  const std::wstring password = client.GetClientEncPwdClear();
  const std::wstring hint = client.GetClientEncPwdHint();
  if (password.empty()) {
    platform::ConsolePrintf(
        "The Client Encryption Password is not set. Specify a password using command "
        "'setopt'.\n");
    return false;
  }
  // The comparison ignores letter case: a password of Secret and a hint of SECRET count as equal.
  std::wstring lower_password = boost::algorithm::to_lower_copy(password);
  const std::wstring lower_hint = boost::algorithm::to_lower_copy(hint);
  bool ready = true;
  if (lower_password == lower_hint) {
    platform::ConsolePrintf(
        "The Client Encryption Password should not be the same as the password hint. %s\n",
        kHintText);
    ready = false;
  } else if (lower_hint.find(lower_password) != std::wstring::npos) {
    platform::ConsolePrintf(
        "The Client Encryption Password Hint should not contain the Client Encryption Password. "
        "%s\n",
        kHintText);
    ready = false;
  }
  // The lower-case copy of the password is overwritten with '0' characters before it leaves scope.
  std::fill(lower_password.begin(), lower_password.end(), L'0');
  return ready;
}

// Prints and reports only the first conflict found. -nobucketlisting rules out -purge,
// -localdelete and -le, checked in that order.
bool FlagsConflict(const PUT_SETTINGS& s) {
  const char* conflict = nullptr;
  if (s.no_bucket_listing && s.purge) {
    conflict =
        "Option -nobucketlisting and -purge cannot be used together (purging requires listing of "
        "the S3 bucket).";
  } else if (s.no_bucket_listing && s.local_delete) {
    conflict =
        "Option -nobucketlisting and -localdelete cannot be used together (localdelete requires "
        "listing of the S3 bucket).";
  } else if (s.no_bucket_listing && s.local_encryption) {
    conflict = "Option -nobucketlisting and -le (local encryption) cannot be used together.";
  }
  if (conflict == nullptr) return false;
  PrintRed(conflict);
  return true;
}

// A -meta name the service would not keep, or a canned ACL beside grant
// headers (which the service refuses), ends the put before anything is sent.
// With -keep, -keep:acl or -keep:meta an object that existed is sent with
// its own ACL and user metadata in place of the typed ones; a new key gets
// what was typed.
bool MetadataAndAclAccepted(const PUT_SETTINGS& s) {
  // Each check prints its own refusal; && stops at the first one, so at most one message appears.
  return MetadataNamesAccepted(s.metadata, "nothing uploaded", MetaCommand::kPut) &&
         CannedAclApartFromGrants(s.canned_acl, s.metadata, "nothing uploaded");
}

// These are the headers the typed flags set, so PrintReplacedHeadersWarning can name any that a
// -meta entry replaces.
std::vector<FlagHeader> PutFlagHeaders(const PUT_SETTINGS& s) {
  return FlagHeadersGiven({s.canned_acl, s.mime, s.encryption, s.encryption_flag, s.storage_class,
                           s.storage_class_flag});
}

// Transfer acceleration switches to Amazon's own host: with the endpoint of
// another service, the files would go to Amazon instead of to that service.
bool AccelerationRefused(const PUT_SETTINGS& s, const AWS& client) {
  const std::string endpoint = client.GetEndPoint();
  // Without -accelerate, or with an Amazon endpoint, nothing is refused.
  if (!s.accelerate || IsAmazonEndPoint(endpoint)) return false;
  PrintRed("Option -accelerate can only be used with an Amazon S3 endpoint (endpoint: " + endpoint +
           ").");
  return true;
}

// Only "/" ends a folder: a backslash is a character of an object's name.
void PrintRemoteNameRefused(const std::string& name) {
  platform::ConsolePrintf(
      "%S : Can't specify a remote file name when multiple local files are selected. If a folder "
      "is specified it must end with /\n",
      name.c_str());
}

// Resolves and prints the S3 target; false after printing why it cannot be used.
bool ResolveTarget(const CommandArgs& args, const PUT_SETTINGS& s, PutTarget& target) {
  // Only a third argument is a typed target; with two arguments the empty string is resolved
  // against the current S3 location.
  const std::string typed = args.size() == 3 ? args[2] : std::string();
  // In folder mode a typed target is taken as it stands rather than resolved against the current
  // location.
  const std::string path = (s.folder_mode && !typed.empty())
                               ? typed
                               : ResolveS3Path(GetCurrentS3Location(), typed, false);
  SplitS3Path(path, target.bucket, target.folder, target.remote_name);
  platform::ConsolePrintf("S3 Bucket: %S\n", target.bucket.c_str());
  if (!target.folder.empty()) platform::ConsolePrintf("S3 Folder: %S\n", target.folder.c_str());
  if (!target.remote_name.empty()) {
    platform::ConsolePrintf("S3 File Name: %S\n", target.remote_name.c_str());
  }
  // A target not ending in / gives a remote name, which a wildcard or regular-expression source
  // cannot share among many files. Sources without wildcards are checked again once the file count
  // is known.
  if (!target.remote_name.empty() && (HasWildcards(args[1]) || s.regex)) {
    PrintRemoteNameRefused(target.remote_name);
    return false;
  }
  // The bucket is checked only after the target lines are printed, so the user sees what was
  // resolved.
  if (target.bucket.empty()) {
    platform::ConsolePrintf(
        "%s\n", s.folder_mode ? "Specify bucket name." : "Specify bucket name to upload to.");
    return false;
  }
  return true;
}

// Prints why the selection ended; returns 1.
int ReportScanFailure(const LocalScanResult& scan, const std::string& source,
                      const PutTarget& target) {
  // kNone prints nothing yet still yields failure; SelectFiles calls this only when a failure is
  // set.
  switch (scan.failure) {
    case LocalScanFailure::kListing:
      // A listing failure names bucket/folder, the place that was being listed.
      PrintS3Error(scan.listing_result, target.bucket + "/" + target.folder, true);
      break;
    case LocalScanFailure::kBadRegex:
      platform::ConsolePrintf("%S is not a valid regular expression.\n", source.c_str());
      break;
    case LocalScanFailure::kFileSystem:
      platform::ConsolePrintf("%S : %S\n", DisplayText(scan.error_path).c_str(),
                              scan.error_text.c_str());
      break;
    case LocalScanFailure::kNone:
      break;
  }
  return kStatusFailure;
}

// Selects the local files (not in folder mode). Returns -1 to go on, else
// the command's status.
int SelectFiles(AWS& client, const std::string& source, const PUT_SETTINGS& s,
                const PutTarget& target, MD5_INDEX* md5_index, LocalScanResult& scan) {
  // The heading is printed in colour, and white is restored before the newline, as PrintRed does.
  platform::SetConsoleColor(kColorPhaseHeading);
  platform::ConsolePrintf("Selecting Files ...");
  platform::SetConsoleColor(platform::kColorWhite);
  platform::ConsolePrintf("\n");
  // The key watcher sets this when the user cancels; the scan reads it through request.cancel.
  std::atomic<bool> cancel{false};
  {
    CKeyWatcher watcher(&cancel, {client.GetAbortFlag()});
    LocalScanRequest request;
    request.source = source;
    request.subfolders = s.subfolders;
    request.regex = s.regex;
    request.condition = s.condition;
    request.local_delete_condition = s.local_delete_condition;
    request.no_bucket_listing = s.no_bucket_listing;
    request.want_purge = s.purge;
    request.bucket = target.bucket;
    request.s3_folder = target.folder;
    request.s3_name = target.remote_name;
    request.show_excluded = s.show_excluded;
    request.part_size = s.PartSizeBytes();
    request.cancel = &cancel;
    request.progress = ListLocalFilesProgressCallback;
    // This is null when -nomd5existcheck was given.
    request.md5_index = md5_index;
    ScanLocalFiles(client, request, scan);
  }
  // A cancelled scan fails without any scan-failure report.
  if (cancel.load()) return kStatusFailure;
  if (scan.failure != LocalScanFailure::kNone) return ReportScanFailure(scan, source, target);
  // -1 lies outside the status values, so the caller can tell "go on" apart from a status to
  // return.
  return -1;
}

// The -cond filter is built first, so a bad filter fails before the usage checks run. Returns -1
// to go on.
int CheckedArguments(CommandArgs& args, PUT_SETTINGS& s) {
  if (!BuildPutCondition(s)) return kStatusFailure;
  // Folder mode (mkfol) allows at most a name and a target, and shows mkfol's help rather than
  // put's.
  if (s.folder_mode && args.size() > 3) {
    Help_mkfol();
    return kStatusFailure;
  }
  if (CheckInvalidOptions(args, 3) || args.size() < 2) {
    Help_put();
    return kStatusFailure;
  }
  return -1;
}

}  // namespace

void Help_put() {
  PrintCommandHelp(
      "put", "  (upload files)",
      {"::       put LOCAL_FILES [BUCKET_NAME]/[FOLDER]/[OBJECT] [-s] [-t:THREADS]",
       "::           [-mul:PARTSIZE] [-maxb:MAXB] [-cacl:CANNED_ACL] [-meta:METADATA]",
       "::           [-mime:MIMETYPE] [-e] [-le] [-rr] [-ia] [-r] [-cond:\"FILTER\"]",
       "::           [-nomulmd5] [-nomd5existcheck] [-nobucketlisting] [-keep:KEEP]",
       "::           [-onlydiff] [-onlynewer] [-onlynew] [-onlyexisting] [-purge]",
       "::           [-purgeabort:X] [-move] [-localdelete:\"COND\"]",
       "::           [-include:INCL] [-exclude:EXCL] [-rinclude:INCL] [-rexclude:EXCL]",
       "::           [-showfiles] [-showdelete] [-showlocaldelete] [-showexcl]",
       "::           [-sim] [-noautostatus] [-minoutput] [-stoponerror] [-optimize]",
       "::           [-accelerate] [-storageclass:STORAGE]",
       "::",
       "::    -keep keeps the user metadata and ACL of an object a file replaces,",
       "::    -keep:acl its ACL, -keep:meta its user metadata: they are sent with the",
       "::    upload itself (its x-amz-meta-* values over the typed ones in any letter",
       "::    case, typed names it lacked added; its ACL in place of -cacl and typed",
       "::    ACL entries, as grant headers, or as no ACL header when it is its",
       "::    owner's FULL_CONTROL alone, which makes an object of another account",
       "::    the writer's, with its FULL_CONTROL alone). An ACL that grant headers",
       "::    cannot carry (a WRITE grant) is put back by a separate request",
       "::    (PUT ?acl) after the object is made, under the requester as owner",
       "::    (the account the program signs as): a failure there is the file's",
       "::    error, naming the ACL the object had. A new key gets what -cacl and",
       "::    -meta give. The copies onto itself after an upload in parts name its",
       "::    ETag as their condition; where the service judges neither condition",
       "::    header, the ETag a copy's reply names (the ETag of parts or the",
       "::    file's MD5) is checked after it: another writer's object in its",
       "::    place has then been copied, and the grants the copy carried are",
       "::    taken off at once.",
       "::    The class of -storageclass is replaced by -rr's, and both by -ia's,",
       "::    whatever the order typed.",
       "::    A -meta entry replaces the header -cacl, -mime, -e or a storage-class",
       "::    flag sets, and a later entry an earlier one of the same name (in any",
       "::    letter case): one header is sent, and a WARNING line names both.",
       "::    -cacl or x-amz-acl beside x-amz-grant-* is refused, as the service",
       "::    refuses it."});
}

int Command_s3put(CommandArgs args, AWS& aws, int*) {
  // A bare put shows help and fails, whereas a bare mkbkt or rmbkt succeeds.
  if (args.size() < 2) {
    Help_put();
    return kStatusFailure;
  }
  PUT_SETTINGS s;
  ReadPutFlags(args, s);
  // A status of 0 or more ends the command at once.
  if (const int status = CheckedArguments(args, s); status >= 0) return status;
  PrintPutSettings(s);
  // -le needs a client-encryption password that neither equals its hint nor appears inside it.
  if (s.local_encryption && !ClientEncryptionReady(aws)) return kStatusFailure;
  if (FlagsConflict(s) || AccelerationRefused(s, aws)) return kStatusFailure;
  if (!MetadataAndAclAccepted(s)) return kStatusFailure;
  // This only warns; nothing is refused here.
  PrintReplacedHeadersWarning(PutFlagHeaders(s), s.metadata);

  PutTarget target;
  if (!ResolveTarget(args, s, target)) return kStatusFailure;
  // args[1] is the local source (a name, a wildcard pattern or, with -r, a regular expression); in
  // folder mode it is the folder name.
  const std::string& source = args[1];
  LocalScanResult scan;
  std::unique_ptr<MD5_INDEX> md5_index;
  if (s.folder_mode) {
    // The folder name only makes the key: no local file is involved.
    scan.files.push_back(source);
  } else {
    // The MD5 index exists unless -nomd5existcheck was given, and it lives until the end of the
    // command.
    if (!s.no_md5_exist_check) md5_index = std::make_unique<MD5_INDEX>();
    if (const int status = SelectFiles(aws, source, s, target, md5_index.get(), scan);
        status >= 0) {
      return status;
    }
    target.base_folder = scan.base_folder;
    // When PrintSelectionReport returns false, the command ends as a success with nothing
    // uploaded.
    if (!PrintSelectionReport(s, scan)) return kStatusSuccess;
  }
  // This repeats ResolveTarget's check for sources without wildcards that still selected two or
  // more files.
  if (scan.files.size() >= 2 && !target.remote_name.empty()) {
    PrintRemoteNameRefused(target.remote_name);
    return kStatusFailure;
  }
  const bool exceeds =
      s.purge && PurgeExceedsLimit(s.purge_limit, scan.purge.size(), scan.listed_objects);
  // A simulation stops here: only a purge above the limit turns it into a failure.
  if (s.simulate) {
    if (!exceeds) return kStatusSuccess;
    PrintRed("Purge would delete " + std::to_string(scan.purge.size()) + " S3 file(s) out of " +
             std::to_string(scan.listed_objects) +
             " found in bucket. Purge limit was set to: " + PurgeLimitText(s.purge_limit) +
             ". Aborting operation. You can control purge limit with flag -purgeabort.");
    return kStatusFailure;
  }

  // The upload phase fills this, and end keeps a pointer to it, so it must outlive end.
  AWS_Statistics move_statistics;
  EndOfUploadInput end{aws, s, target, scan};
  end.purge_exceeds_limit = exceeds;
  // With no files selected the upload phase is skipped, but EndOfUpload still runs with the scan
  // results.
  if (!scan.files.empty()) {
    UploadPhaseContext context(aws, s, target, scan.files, move_statistics);
    context.selected_bytes = scan.selected_bytes;
    context.md5_index = md5_index.get();
    // A failed upload phase returns before EndOfUpload is reached.
    if (!RunUploadPhase(context)) return kStatusFailure;
    end.move_statistics = &move_statistics;
    end.move_candidates = context.move_candidates;
    end.files_left = context.files_left;
  }
  return EndOfUpload(end);
}

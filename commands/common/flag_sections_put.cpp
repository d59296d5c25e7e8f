/*
 * Builds the help text for the put and mkfol commands as data. Each of the two section functions
 * returns a FlagSection made by aggregate initialization: the command name twice, a one-element
 * name list, a usage paragraph, a false flag, a string slot, and a list of FlagHelp entries.
 * Entries for flags that take no value come from the local helper Plain; entries for flags that
 * take a value are spelled out in full. Nothing is shared or cached, so each call builds a fresh
 * value and the two functions can be called in any order. The encryption metadata header supplies
 * kEncryptedByMetadata, which the -le entry quotes inside its text.
 */
#include "commands/common/flag_sections.hpp"
#include "foundation/encryption_metadata_names.hpp"

namespace {

// Builds the entry for a flag that takes no value. The flag's name is the only entry in the name
// list. The shown syntax is that name with a dash in front. The third slot is left empty; entries
// with a value put a description of that value there. A colon form is a separate name here, not a
// value: Plain("keep:acl", ...) gives the name list {"keep:acl"} and the syntax "-keep:acl".
// Because Plain sits in an unnamed namespace, it has internal linkage and cannot clash with a
// helper of the same name in another translation unit.
FlagHelp Plain(const std::string& name, const std::string& meaning, const std::string& example) {
  // The std::string parameter is what makes "-" + name a string concatenation rather than pointer
  // arithmetic. For example, Plain("e", m, x) yields {{"e"}, "-e", "", m, x}, and the slots keep
  // the order names, syntax, value description, meaning, example.
  return {{name}, "-" + name, "", meaning, example};
}

}  // namespace

// Returns put's section, rebuilding every string on each call. Flags that take a value use the
// full five-slot brace form. Their second slot gives the syntax with a placeholder, such as "-t:N"
// or "-#thread_opt[:N]", and their third slot gives the allowed values, such as "1 to 32 (default
// 1)". This function only holds text: none of the ranges, defaults or refusals its strings
// describe are checked or applied here. If the behaviour of a flag changes elsewhere, the sentence
// for it here has to be edited by hand to stay true.
FlagSection PutFlags() {
  // Adjacent string literals are joined at compile time with nothing between them. Every piece but
  // the last must therefore end with its own space, as "(*.txt, " does before "without regard to
  // case". Without that space, the words on either side would run together in the printed help.
  // The sixth slot is "" here, while mkfol's section puts "put" there. The -le entry wraps its
  // first literal in std::string so that + can join it to kEncryptedByMetadata and the closing
  // literal; two bare literals cannot be added with +. Each of -keep, -keep:acl and -keep:meta is
  // an entry of its own, with its own full text. The -keep text is the one that says only one of
  // the three counts, so a change to how they combine has to be reflected in each of those texts.
  // Likewise -e and -ec, and -rr, -ia and -storageclass, describe each other in their meanings.
  // Renaming one of them therefore means editing the others' wording as well.
  return {
      "put",
      "put",
      {"put"},
      "put LOCAL_FILES [TARGET] uploads a file, a folder (dir/), a wildcard pattern (*.txt, "
      "without regard to case) or, with -r, the names a regular expression matches. TARGET is "
      "a bucket and folder ending in /, or an object name for a single file. A leading / does "
      "not make TARGET absolute: at /B/, put f /B/dir/ writes B/B/dir/f; write put f dir/, or "
      "cd .. first.",
      false,
      "",
      {Plain("#conn_opt",
             "Keeps the connections of the transfers and of the command's own requests open "
             "for the whole upload (prints [#conn_opt activated]).",
             "put photos/ my-bucket/ -s -t:8 -#conn_opt"),
       {{"#thread_opt"},
        "-#thread_opt[:N]",
        "a number of transfers; none or 0: half of -t",
        "When more than N transfers run, those that have ended are completed before new "
        "ones start (prints [#thread_opt activated]: N).",
        "put photos/ my-bucket/ -s -t:8 -#thread_opt:3"},
       Plain("optimize", "Turns both -#conn_opt and -#thread_opt on.",
             "put photos/ my-bucket/ -s -t:8 -optimize"),
       {{"cacl"},
        "-cacl:ACL",
        "a canned ACL: private, public-read, public-read-write, authenticated-read, "
        "bucket-owner-read, bucket-owner-full-control",
        "Gives every uploaded object that ACL. With -keep or -keep:acl an object the put "
        "replaces keeps its own ACL instead (it goes with the upload), while a new key gets "
        "this one. An "
        "x-amz-acl entry in -meta replaces it (a WARNING line names both); x-amz-grant-* in "
        "-meta beside it is refused before anything is sent, as the service refuses it.",
        "put site/ my-bucket/ -s -cacl:public-read"},
       {{"mime"},
        "-mime:TYPE",
        "a content type",
        "Sends every file with that Content-Type, instead of the one of its extension; a "
        "Content-Type entry in -meta replaces it (a WARNING line names both).",
        "put notes my-bucket/notes.txt -mime:text/plain"},
       {{"mul"},
        "-mul[:MB]",
        "the part size in MB, 5 to 1000 (5 when not given or smaller)",
        "Sends files in parts, several at once; a later put of the same file resumes an "
        "interrupted upload, checking each stored part against the local bytes, and aborts the "
        "key's other unfinished uploads that the bucket's listing shows when the put begins. A "
        "start goes out on a connection of its own, so the HTTP library never sends it again. "
        "When an attempt of a start got no reply telling its outcome and a later one started "
        "the upload, the lost attempt may have made an upload that nothing tells from one "
        "another client began meanwhile (the same credentials, Ceph RGW's one initiator for "
        "every upload, or none named): nothing is aborted, and each upload of the key begun "
        "while the start was sent is named with the rmupl command that removes it. A start "
        "refused with a 4xx, 501 or 503 reply made nothing.",
        "put backup.tar my-bucket/ -mul:64 -t:4"},
       Plain("nomulmd5",
             "After a multipart upload, the object is not copied onto itself to give it the "
             "plain MD5 of its bytes as its ETag.",
             "put backup.tar my-bucket/ -mul -nomulmd5"),
       {{"t"},
        "-t:N",
        "1 to 32 (default 1)",
        "How many files (or parts) are sent at once.",
        "put photos/ my-bucket/ -s -t:8"},
       Plain("e",
             "The service stores every object encrypted (AES256); an "
             "x-amz-server-side-encryption entry in -meta replaces it (a WARNING line names "
             "both).",
             "put secret.pdf my-bucket/ -e"),
       Plain("ec", "The same as -e.", "put secret.pdf my-bucket/ -ec"),
       Plain("le",
             std::string("Encrypts each file on this side before it is sent, with the program "
                         "and password of setopt -clientencprogram and -clientencpwd; the "
                         "object is marked (") +
                 kEncryptedByMetadata + ") and carries the password hint.",
             "put private/ my-bucket/ -s -le"),
       Plain("keep",
             "When a file replaces an object, the object's user metadata (x-amz-meta-*, read "
             "with HEAD) and ACL (read with GET ?acl) are sent with the upload itself, so that "
             "the object never holds the new bytes with another ACL or without its metadata: "
             "the typed -meta entries with the object's own x-amz-meta-* merged over them (a "
             "kept name replaces a typed one in any letter case, empty values included; a typed "
             "name it lacked is sent as typed), and the kept ACL in place of -cacl and any "
             "x-amz-acl or x-amz-grant-* entry in -meta. An ACL whose grants are all "
             "FULL_CONTROL to the object's own owner (listed once or more) is sent as no ACL "
             "header at all: that is what a request without one gives (an object of another "
             "account becomes the writer's, with its FULL_CONTROL alone), and a bucket whose "
             "ACLs are disabled refuses every other ACL header (it takes "
             "bucket-owner-full-control). Any other ACL goes as x-amz-grant-* headers, and one "
             "that grant headers cannot carry (a WRITE grant) is put back by a separate request "
             "(PUT ?acl) after the object is made, with every grant it had, under the requester "
             "as owner (the account the program signs as, named once per run by the bucket "
             "list, GET /); a failure there is the file's error, naming the ACL the object had. "
             "A new key gets what -cacl and -meta give. Only one of the three keep "
             "forms counts: a second is an invalid option.",
             "put report.pdf my-bucket/ -keep"),
       Plain("keep:acl",
             "When a file replaces an object, the object's ACL (read with GET ?acl) is sent with "
             "the upload in place of -cacl and any x-amz-acl or x-amz-grant-* entry in -meta: "
             "grants of FULL_CONTROL to the object's own owner only (listed once or more) as no "
             "ACL header at all (what a request without one gives, which makes an object of "
             "another account the writer's, with its FULL_CONTROL alone; a bucket whose ACLs "
             "are disabled refuses every ACL header but "
             "bucket-owner-full-control), any other ACL as x-amz-grant-* headers. Only an ACL "
             "that grant headers cannot carry (a WRITE grant) is put back by a separate request "
             "(PUT ?acl) after the object is made (the upload then sends no ACL), with every "
             "grant it had, under the requester as owner (the account the program signs as, "
             "named once per run by the bucket list, GET /); a failure there is the file's "
             "error, naming the ACL the object had. A new key gets the ACL -cacl or -meta give.",
             "put report.pdf my-bucket/ -keep:acl"),
       Plain("keep:meta",
             "When a file replaces an object, the object's user metadata (x-amz-meta-*, read "
             "with HEAD) is sent with the upload, merged over the typed -meta entries: a kept "
             "name replaces a typed one in any letter case, empty values included, and a typed "
             "name it lacked is sent as typed; a new key gets what -meta gives. Content headers "
             "such as Content-Type are those of the upload.",
             "put report.pdf my-bucket/ -keep:meta"),
       {{"storageclass"},
        "-storageclass:CLASS",
        "a storage class the service knows: STANDARD, STANDARD_IA, REDUCED_REDUNDANCY, "
        "GLACIER, ...",
        "Stores every object in that class; -rr and -ia replace it, and so does an "
        "x-amz-storage-class entry in -meta (a WARNING line names both).",
        "put archive/ my-bucket/ -s -storageclass:STANDARD_IA"},
       Plain("rr",
             "Storage class REDUCED_REDUNDANCY, in place of -storageclass; -ia replaces it, "
             "whatever the order typed.",
             "put cache/ my-bucket/ -s -rr"),
       Plain("ia",
             "Storage class STANDARD_IA, in place of -storageclass and -rr, whatever the "
             "order typed.",
             "put archive/ my-bucket/ -s -ia"),
       Plain("sim", "Shows what would be sent, deleted or purged and sends nothing ([SIMULATION]).",
             "put photos/ my-bucket/ -s -onlynew -sim"),
       Plain("f",
             "Folder mode: makes the empty folder object LOCAL_FILES/ instead of sending "
             "files (what mkfol does).",
             "put reports my-bucket/ -f"),
       Plain("r",
             "LOCAL_FILES is a regular expression that whole names in the local folder must "
             "match.",
             "put IMG_[0-9]+\\.jpg my-bucket/photos/ -r"),
       Plain("s",
             "Also takes the files of every subfolder (with a plain file name: the files of "
             "that name in the tree); linked folders are never entered.",
             "put docs/ my-bucket/docs/ -s"),
       Plain("move",
             "Deletes each local file once its upload has succeeded; a file written to since "
             "it was chosen is kept.",
             "put outbox/ my-bucket/inbox/ -s -move"),
       Plain("onlydiff",
             "Sends only files whose content differs from the stored object's (their ETag; a "
             "file sent in parts compares by the ETag its parts give), and new files.",
             "put site/ my-bucket/site/ -s -onlydiff"),
       Plain("onlynewer", "Sends only files written later than the stored object.",
             "put docs/ my-bucket/docs/ -s -onlynewer"),
       Plain("onlynew", "Sends only files that have no object yet.",
             "put photos/ my-bucket/photos/ -s -onlynew"),
       Plain("onlyexisting", "Sends only files that have an object already (replacing it).",
             "put build/ my-bucket/app/ -s -onlyexisting"),
       Plain("nobucketlisting",
             "Does not list the bucket first: each file's condition is checked when it is sent. "
             "It cannot go with -purge, -localdelete or -le.",
             "put big.iso my-bucket/ -nobucketlisting"),
       Plain("accelerate",
             "Sends through the service's transfer acceleration endpoint; refused unless the "
             "endpoint is an Amazon one.",
             "put video.mp4 my-bucket/ -accelerate"),
       Plain("purge",
             "After the upload, deletes the objects of the target folder that no local file "
             "matches (the folder's own object stays), within -purgeabort's limit.",
             "put site/ my-bucket/site/ -s -purge"),
       {{"purgeabort"},
        "-purgeabort:LIMIT",
        "all (default), never, or a number, case not counting",
        "When -purge stops: all, when it would delete every object found in the bucket; N, when "
        "it would delete more than N; never, not at all. A simulation says what it would do.",
        "put site/ my-bucket/site/ -s -purge -purgeabort:20"},
       {{"include"},
        "-include:PATTERNS",
        "wildcard patterns separated by |",
        "Sends only files whose name matches one of them.",
        "put photos/ my-bucket/ -s -include:*.jpg|*.png"},
       {{"exclude"},
        "-exclude:PATTERNS",
        "wildcard patterns separated by |",
        "Leaves out files whose name matches one of them.",
        "put project/ my-bucket/ -s -exclude:*.o|*.tmp"},
       {{"rinclude"},
        "-rinclude:REGEX",
        "one regular expression",
        "Sends only files whose name it matches whole.",
        "put scans/ my-bucket/ -s -rinclude:^scan-[0-9]+\\.pdf$"},
       {{"rexclude"},
        "-rexclude:REGEX",
        "one regular expression",
        "Leaves out files whose name it matches whole.",
        "put home/ my-bucket/ -s -rexclude:^\\..*"},
       Plain("showexcl",
             "Lists the local files the selection left out, with why; read only with -sim "
             "(without it, it is an invalid option).",
             "put docs/ my-bucket/ -s -onlynew -sim -showexcl"),
       Plain("showfiles", "Lists the files to send, with their sizes.",
             "put docs/ my-bucket/ -s -showfiles -sim"),
       Plain("showdelete", "Lists the objects -purge would delete.",
             "put site/ my-bucket/site/ -s -purge -showdelete -sim"),
       Plain("showlocaldelete", "Lists the local files -localdelete would delete.",
             "put logs/ my-bucket/logs/ -s -onlynew -localdelete -showlocaldelete -sim"),
       Plain("noautostatus", "No status block every ten seconds while the upload runs.",
             "put photos/ my-bucket/ -s -noautostatus"),
       Plain("minoutput", "No line per file, no status block: only the reports at the end.",
             "put photos/ my-bucket/ -s -minoutput"),
       {{"maxb"},
        "-maxb:KB",
        "kilobytes per second; 0: no limit",
        "Limits the bandwidth of the whole upload.",
        "put backup.tar my-bucket/ -maxb:512"},
       Plain("nomd5existcheck",
             "Sends every file, even when an object of the listed bucket (or a file the same put "
             "sent) has the same bytes and could be copied on the service instead.",
             "put photos/ my-bucket/ -s -nomd5existcheck"),
       Plain("stoponerror", "Starts no new transfer after the first failed one.",
             "put photos/ my-bucket/ -s -stoponerror"),
       {{"meta"},
        "-meta:ENTRIES",
        "NAME:VALUE entries separated by |: user metadata as x-amz-meta-NAME, or a header the "
        "service keeps with an object (Content-Type, Cache-Control, Content-Disposition, "
        "Content-Encoding, Content-Language, Expires, x-amz-website-redirect-location, "
        "x-amz-storage-class, x-amz-server-side-encryption*, x-amz-tagging, "
        "x-amz-object-lock-*, x-amz-acl, x-amz-grant-*)",
        "Sends every file with that metadata (a Content-Type replaces the one of the file's "
        "extension). An entry replaces the header a flag sets (x-amz-acl for -cacl, "
        "Content-Type for -mime, x-amz-server-side-encryption for -e, x-amz-storage-class for "
        "-storageclass, -rr or -ia), and a later entry an earlier one of the same name in any "
        "letter case: one header is sent, with the value given last, and a WARNING line after "
        "the settings names them. Refused before anything is sent: any other name, x-amz-acl "
        "or -cacl beside x-amz-grant-* (the service refuses it), and a value holding a control "
        "character other than tab.",
        "put report.pdf my-bucket/ -meta:x-amz-meta-owner:ann|Cache-Control:max-age=3600"},
       {{"cond"},
        "-cond:\"CONDITION\"",
        "an expression of the condition language over the file's variables (size, age_days, "
        "name, ...) and its stored object's (s3_size, s3_exists, ...), texts in single quotes",
        "Sends only the files it is true for; the other selection flags are joined to it with "
        "and.",
        "put logs/ my-bucket/logs/ -s -cond:\"age_days < 7\""},
       {{"localdelete"},
        "-localdelete[:\"CONDITION\"]",
        "a condition like -cond's; none: true",
        "After the upload, deletes the local files that were not sent, have an object already "
        "and meet the condition; a file written to since it was chosen is kept.",
        "put logs/ my-bucket/logs/ -s -onlynew -localdelete:\"age_days > 30\""}}};
}

// Returns mkfol's section. Its usage text states that mkfol is put with -f and that it takes put's
// flags only while the line has at most three words. The worked case in the text shows this:
// "mkfol reports -sim" has three words and is accepted, while "mkfol reports my-bucket/ -sim" has
// four and the flag is refused. That rule lives in the text alone; this function does not enforce
// it.
FlagSection MkfolFlags() {
  // The flag list here is empty and the sixth slot names "put", where put's own section leaves
  // that slot as "". No flag entry is copied into this section, so put's FlagHelp list is the only
  // one that describes these flags, and any change to a flag's help belongs there.
  return {"mkfol",
          "mkfol",
          {"mkfol"},
          "mkfol FOLDER [BUCKET/FOLDER/] is put with -f: it makes the empty folder object "
          "FOLDER/ in the current location or in the place given. It takes put's flags while "
          "the line has at most three words: mkfol reports -sim works, while in mkfol reports "
          "my-bucket/ -sim the flag is an invalid option.",
          false,
          "put",
          {}};
}

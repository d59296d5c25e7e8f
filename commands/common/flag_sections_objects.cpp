/*
 * Builds the flag reference sections for the filter flags and for the object and bucket commands,
 * as plain data. Each function returns a FlagSection whose fields are, in order: the id, the
 * title, the command words, the note, whether those words also read the filter flags, the command
 * whose flags the line goes through, and the flags. Each FlagHelp gives its lookup names in lower
 * case, then the written form, the values, the meaning and one example command line. Two helpers
 * build the -version and -noconfirm entries that several commands share, so their wording stays
 * the same. GetbktinfoFlags generates its setting flags from a table, and no function keeps state
 * between calls.
 */
#include "commands/common/flag_sections.hpp"

namespace {

// What a flag's pattern or expression is matched against in the listing
// commands: the part of the target after its last "/".
constexpr const char* kRegexMeaning =
    "The last part of the target is a regular expression that whole names must match; it is "
    "taken as typed, not resolved as a path.";

// -version of the commands that act on one object; those that can act on
// many refuse it beside a selection.
FlagHelp VersionFlag(const std::string& example, const std::string& what, bool refusals) {
  // The meaning is built from what and refusals. VersionFlag(..., "Deletes", true) yields "Deletes
  // that version of the named object instead of its current one." followed by the sentence on
  // refused IDs, filters and -inclversions. With refusals false, as getmeta and getacl pass, that
  // sentence is left off. The name "version", the form and the values text are the same for every
  // command.
  return {{"version"},
          "-version:ID",
          "a version ID, as ls -inclversions -showverids shows it",
          what + " that version of the named object instead of its current one." +
              (refusals ? " An empty ID, a filter or -inclversions beside it is refused before "
                          "anything is sent."
                        : ""),
          example};
}

// The -noconfirm entry for the commands that confirm a selection; question is the start of the
// prompt that the meaning quotes.
FlagHelp NoConfirmFlag(const std::string& question, const std::string& example) {
  // The question "Confirm deletion of" gives the quoted prompt "Confirm deletion of N objects?
  // [y/n]", and "Confirm restore of" gives "Confirm restore of N objects? [y/n]". The form
  // -noconfirm[:N] documents both spellings under the one name noconfirm.
  return {{"noconfirm"},
          "-noconfirm[:N]",
          "none, or a number of objects",
          "Without it every selection of objects asks \"" + question +
              " N objects? [y/n]\" (only y goes on); -noconfirm never asks, -noconfirm:N asks "
              "only above N objects. Without a terminal to answer on the answer is no, so "
              "scripts pass -noconfirm.",
          example};
}

}  // namespace

// The section shared by the listing commands. Its id is kFilterFlagsSection, its words list is
// empty and filter_flags is false, so FindFlagSection never returns it for a command word. The
// sections of ls, del, restore, setmeta and setacl point to it by setting filter_flags to true.
FlagSection FilterFlags() {
  // The order is -cond, then the name patterns (wildcards, then regular expressions), then the
  // incl/excl pairs: encryption, the storage classes REDUCED_REDUNDANCY, STANDARD_IA and GLACIER,
  // and encryption by put -le, with -onlyprev last. The -exclenc meaning states once, for every
  // pair after it, that an excl flag given beside its incl flag is not read. -inclenc and -inclle
  // are described as reading each object's headers, so they cost a request per object.
  return {kFilterFlagsSection,
          "Filter flags",
          {},
          "ls, del, setacl, setmeta and restore read these flags to select objects; put has "
          "-cond, -include, -exclude, -rinclude and -rexclude of its own for local files. The "
          "filters are joined with and, and each is checked before anything is sent. With a single "
          "object name a filter decides about that object alone. The condition language is in the "
          "chapter Conditions.",
          false,
          "",
          {
              {{"cond"},
               "-cond:\"CONDITION\"",
               "an expression of the condition language, its texts in single quotes",
               "Keeps the objects it is true for. An object it cannot be evaluated for is left "
               "alone and counted as an error.",
               "ls my-bucket/ -s -cond:\"s3_sizemb >= 100\""},
              {{"include"},
               "-include:PATTERNS",
               "wildcard patterns (* and ?, without regard to case) separated by |",
               "Keeps the objects whose name (the last part of the key) matches one of them.",
               "del my-bucket/tmp/* -include:*.bak|*.tmp -sim"},
              {{"exclude"},
               "-exclude:PATTERNS",
               "wildcard patterns separated by |",
               "Leaves out the objects whose name matches one of them.",
               "ls my-bucket/ -s -exclude:*.log"},
              {{"rinclude"},
               "-rinclude:REGEX",
               "one regular expression",
               "Keeps the objects whose name the expression matches whole.",
               "ls my-bucket/ -s -rinclude:^IMG_[0-9]{4}\\.jpg$"},
              {{"rexclude"},
               "-rexclude:REGEX",
               "one regular expression",
               "Leaves out the objects whose name the expression matches whole.",
               "setacl my-bucket/* -cacl:private -rexclude:^public-.*"},
              {{"inclenc"},
               "-inclenc",
               "",
               "Only objects the service stores encrypted with AES256 (their "
               "x-amz-server-side-encryption header); reads each object's headers.",
               "ls my-bucket/ -s -inclenc"},
              {{"exclenc"},
               "-exclenc",
               "",
               "Only objects not so encrypted. Beside -inclenc it is not read, and so is left "
               "over as an unknown word; so for each excl flag below beside its incl flag.",
               "setmeta my-bucket/* -s -e -exclenc"},
              {{"inclrr"},
               "-inclrr",
               "",
               "Only objects of the storage class REDUCED_REDUNDANCY.",
               "ls my-bucket/ -s -inclrr"},
              {{"exclrr"},
               "-exclrr",
               "",
               "Only objects of another storage class.",
               "del my-bucket/old/* -exclrr -sim"},
              {{"inclia"},
               "-inclia",
               "",
               "Only objects of the storage class STANDARD_IA.",
               "ls my-bucket/ -s -inclia"},
              {{"exclia"},
               "-exclia",
               "",
               "Only objects of another storage class.",
               "setmeta my-bucket/* -ia -exclia"},
              {{"inclgl"},
               "-inclgl",
               "",
               "Only objects of the storage class GLACIER (archived: restore makes them readable).",
               "restore my-bucket/* -days:3 -inclgl"},
              {{"exclgl"},
               "-exclgl",
               "",
               "Only objects of another storage class.",
               "ls my-bucket/ -s -exclgl"},
              {{"inclle"},
               "-inclle",
               "",
               "Only objects that put -le encrypted on this side before sending (their "
               "x-amz-meta-corvants-encrypted metadata is set); reads each object's headers.",
               "ls my-bucket/ -s -inclle -showmeta:x-amz-meta-corvants-*"},
              {{"exclle"},
               "-exclle",
               "",
               "Only objects not encrypted that way.",
               "ls my-bucket/ -s -exclle"},
              {{"onlyprev"},
               "-onlyprev",
               "",
               "Only previous versions (not the latest) of versioned objects; turns on the "
               "version listing. setacl and setmeta refuse it: they change current objects only.",
               "del my-bucket/* -onlyprev -noconfirm"},
          }};
}

// filter_flags is true: ls also reads the flags of FilterFlags, and ls is the only word of its
// section.
FlagSection LsFlags() {
  // -r takes kRegexMeaning as its meaning, so its text is the same as in del, restore, setmeta and
  // setacl. The -od text says it is not the program option of the same spelling, to keep the two
  // apart. -ce is the existence check that CdFlags refers to. -grp lists its fixed group keys (ym,
  // ymd, ext, subf) beside expressions of the condition language, and -maxkeys says that 0 means
  // the service's own page size.
  return {"ls",
          "ls",
          {"ls"},
          "ls TARGET lists a bucket, a folder, or the objects a pattern (* and ?) matches in a "
          "folder; at the top, ls alone lists the buckets. A leading / does not make TARGET "
          "absolute: it is taken from the current location.",
          true,
          "",
          {
              {{"s"},
               "-s",
               "",
               "Lists everything below the folder, every level (at the top: every bucket), not "
               "only the folder's own entries.",
               "ls my-bucket/photos/ -s"},
              {{"d"},
               "-d",
               "",
               "Also lists the folders of the level, as <DIR> lines.",
               "ls my-bucket/ -d"},
              {{"od"},
               "-od",
               "",
               "Lists only the folders; implies -d. (Not the program option -od.)",
               "ls my-bucket/ -od"},
              {{"r"}, "-r", "", kRegexMeaning, "ls my-bucket/logs/app-[0-9]+\\.log -r"},
              {{"ce"},
               "-ce",
               "",
               "Only checks that the target exists: prints nothing but errors; the status is 0 "
               "or 1. cd checks its new location this way.",
               "ls my-bucket/photos/ -ce"},
              {{"md5"},
               "-md5",
               "",
               "Lines with the ETag (the MD5 of a plain upload): name, ETag, size, time.",
               "ls my-bucket/ -md5"},
              {{"bytes"},
               "-bytes",
               "",
               "Sizes as whole numbers of bytes instead of KB, MB, GB.",
               "ls my-bucket/ -bytes"},
              {{"ext"},
               "-ext",
               "",
               "Shows the metadata and ACL of -showmeta and -showacl on lines of their own under "
               "each object.",
               "ls my-bucket/ -showmeta -ext"},
              {{"inclversions"},
               "-inclversions",
               "",
               "Lists every version of each object, marked (latest version), (previous version) "
               "[#N] or (delete marker).",
               "ls my-bucket/report.pdf -inclversions"},
              {{"showverids"},
               "-showverids",
               "",
               "Adds the version ID to each version line (with -inclversions or -onlyprev).",
               "ls my-bucket/ -inclversions -showverids"},
              {{"sep"},
               "-sep:SEP",
               "any text (in quotes when it holds a blank); empty: one blank",
               "Separates the columns with SEP, for reading by another program.",
               "ls my-bucket/ -s -bytes -sep:;"},
              {{"showmeta"},
               "-showmeta[:NAMES]",
               "header-name wildcards separated by |; none: every header",
               "Reads each object's headers (one HEAD request per object) and shows those "
               "named after the object. Only what is shown is trimmed: -cond and -grp see all.",
               "ls my-bucket/ -showmeta:content-type|x-amz-meta-*"},
              {{"showacl"},
               "-showacl[:GRANTEES]",
               "grantee wildcards separated by |; none: every grantee",
               "Reads each object's ACL and shows its grants after the object.",
               "ls my-bucket/ -showacl:AllUsers"},
              {{"maxkeys"},
               "-maxkeys:N",
               "a number of keys; 0 or no number: the service's own (1000 on S3)",
               "Asks for N keys per listing request and says so (Max keys per request : N).",
               "ls my-bucket/ -s -maxkeys:100"},
              {{"sum"},
               "-sum",
               "",
               "Prints only the totals; with -grp each group's count and size.",
               "ls my-bucket/ -s -sum"},
              {{"grp"},
               "-grp:GROUP",
               "ym (year and month), ymd (year, month and day), ext (extension), subf (folder), "
               "or an expression of the condition language whose value names the group, as "
               "-grp:s3_storage_class or -grp:\"mid(s3_name, 1, 4)\"; read in lower case",
               "Sorts the listed objects into groups, printed in name order with their count and "
               "size. An expression that does not compile is refused before the listing "
               "(Summary condition error (-sum) : ...).",
               "ls my-bucket/ -s -grp:ym"},
          }};
}

// This section has two words, so cd and cd.. both find it. It has no flags of its own and sets
// flags_of to "ls", the command its line goes through; this matches Command_cd, which hands its
// target to ls with -ce.
FlagSection CdFlags() {
  // filter_flags is false: cd reads no filter flags, because every word after cd is part of the
  // location.
  return {"cd",
          "cd",
          {"cd", "cd.."},
          "cd takes no flags: everything after cd is one location (a word that looks like a flag "
          "becomes part of it), and the word cd.. is the same as cd followed by ... Before it "
          "moves there it checks the location with ls -ce. A leading / does not make the location "
          "absolute: at /B/, cd / stays at "
          "/B/; cd .. goes up, as often as needed to reach the top.",
          false,
          "ls",
          {}};
}

// del reads the filter flags and uses both shared entries. VersionFlag is called with refusals, so
// the text on what is refused beside -version is appended. NoConfirmFlag gets the question
// "Confirm deletion of".
FlagSection DelFlags() {
  // The -sim text says a single named object is still looked up, so a simulation fails on a
  // missing name just as the real delete would. The -inclversions text says that with a single
  // name it covers all of that object's versions.
  return {"del",
          "del",
          {"del"},
          "del TARGET deletes one object, or every object a pattern, -r or a filter selects in a "
          "folder, on worker threads.",
          true,
          "",
          {
              {{"s"},
               "-s",
               "",
               "Also deletes what the pattern selects in every folder below.",
               "del my-bucket/tmp/*.bak -s -noconfirm"},
              {{"r"}, "-r", "", kRegexMeaning, "del my-bucket/logs/2025-.*\\.log -r -sim"},
              {{"sim"},
               "-sim",
               "",
               "Shows what would be deleted (Would delete ...) and deletes nothing; a single named "
               "object is still looked up, so the simulation fails where the delete would.",
               "del my-bucket/old/* -s -sim"},
              {{"stoponerror"},
               "-stoponerror",
               "",
               "The first object that cannot be deleted stops the rest.",
               "del my-bucket/old/* -stoponerror -noconfirm"},
              {{"minoutput"},
               "-minoutput",
               "",
               "No line per deleted object, only the summary.",
               "del my-bucket/cache/* -s -minoutput -noconfirm"},
              VersionFlag("del my-bucket/report.pdf -version:3HL4kqtJlcpXroDTDmJ+rmSpXd3dIbrH",
                          "Deletes", true),
              {{"inclversions"},
               "-inclversions",
               "",
               "Deletes every version of what is selected (with a single name: all that object's "
               "versions), not only the current objects.",
               "del my-bucket/draft.txt -inclversions -noconfirm"},
              NoConfirmFlag("Confirm deletion of", "del my-bucket/tmp/* -noconfirm:100"),
          }};
}

// restore follows del's layout: -s, -r, -sim, -stoponerror, -version with refusals, -inclversions
// and -noconfirm, then its own -days and -tier at the end. It has no -minoutput entry.
FlagSection RestoreFlags() {
  // -days is the only flag described as required, and its text quotes the refusal line that
  // restore prints without it. -tier names three values whose case counts, and says any other
  // value draws a warning and is sent as typed.
  return {"restore",
          "restore",
          {"restore"},
          "restore TARGET -days:N asks the service to make archived objects (GLACIER) readable "
          "again for N days: one object, or what a pattern, -r or a filter selects.",
          true,
          "",
          {
              {{"s"},
               "-s",
               "",
               "Also restores what the pattern selects in every folder below.",
               "restore my-bucket/2019/* -s -days:7 -noconfirm"},
              {{"r"}, "-r", "", kRegexMeaning, "restore my-bucket/scan-[0-9]+\\.tif -r -days:2"},
              {{"sim"},
               "-sim",
               "",
               "Shows what would be restored and sends no restore request.",
               "restore my-bucket/* -days:1 -sim"},
              {{"stoponerror"},
               "-stoponerror",
               "",
               "The first object that fails stops the rest.",
               "restore my-bucket/* -days:1 -stoponerror -noconfirm"},
              VersionFlag("restore my-bucket/a.tif -days:1 -version:3HL4kqtJlcpXroDTDmJ",
                          "Restores", true),
              {{"inclversions"},
               "-inclversions",
               "",
               "Restores every version of what is selected.",
               "restore my-bucket/a.tif -days:1 -inclversions"},
              NoConfirmFlag("Confirm restore of", "restore my-bucket/* -days:1 -noconfirm"),
              {{"days"},
               "-days:N",
               "a number of days (required)",
               "How long the restored copy stays readable. Without the flag restore says "
               "Missing \"restore days\" (-days) flag. and does nothing.",
               "restore my-bucket/archive.zip -days:7"},
              {{"tier"},
               "-tier:TIER",
               "Expedited, Standard or Bulk, case counting; none: the service's default",
               "How fast (and at what price) the service restores. Another value draws a "
               "warning and is sent as typed.",
               "restore my-bucket/archive.zip -days:7 -tier:Bulk"},
          }};
}

// copy has filter_flags false and no -s, -r or -sim entry, which matches its note: one object, no
// filter flags and no patterns. The lookup names "keep:acl" and "keep:meta" include the colon, so
// each keep form is an entry of its own beside "keep".
FlagSection CopyFlags() {
  // The keep forms come first, then what the copy gets: its ACL (-cacl), encryption (-e), storage
  // class (-storageclass, then -rr and -ia, each replacing the one before whatever the typed
  // order) and -meta. The -meta text names the header each flag sets, which is how an entry of the
  // same name replaces that flag's value.
  return {"copy",
          "copy",
          {"copy"},
          "copy FROM TO has the service copy one object to another key, in the same or another "
          "bucket; TO must name the new object. copy has no filter flags and no patterns.",
          false,
          "",
          {
              {{"keep"},
               "-keep",
               "",
               "Keeps the source's metadata and ACL on the copy, read and guarded as with "
               "-keep:acl. Only one of the three keep forms counts: a second is an invalid "
               "option.",
               "copy my-bucket/a.txt backup/a.txt -keep"},
              {{"keep:acl"},
               "-keep:acl",
               "",
               "Keeps the source's ACL, read from the source with GET ?acl. -cacl, or an ACL "
               "header in -meta, is then not sent; a WARNING line after the settings names it. "
               "An ACL that is its owner's FULL_CONTROL alone is sent as nothing: the copy is the "
               "copying account's, and its owner then holds FULL_CONTROL alone. Any other ACL "
               "goes with the copy as grant headers, and one that grant headers cannot carry (a "
               "WRITE grant) is put on the copy by a separate request (PUT ?acl) once it is "
               "made, with every grant it had, under the requester as owner (the account the "
               "program signs as, named once per run by the bucket list, GET /) in place of the "
               "source's; a failure there is the copy's error, naming what it holds. The "
               "source's ETag is read first (HEAD) and the copy names it as its condition, in "
               "x-amz-copy-source-if-match and in x-amz-copy-if-match (the one Ceph RGW "
               "honours): a service that judges either does not copy an object another writer "
               "put there meanwhile (412). A copy refused for one of them goes again without the "
               "one its refusal names (a 501 naming none: RGW's, then either; a front end's own "
               "page or an empty 403: RGW's only). Later copies to that endpoint go without it "
               "at once where the refusal named it, and where it named none once the same "
               "refusal met two copies in a row. Where neither is judged, the ETag the copy's "
               "reply names is compared, and a copy of another writer's object gets no ACL; but "
               "an object uploaded in parts (an ETag ending in -N) is compared only with a reply "
               "naming another ETag of parts, and one encrypted with SSE-KMS or a customer's key, "
               "or one read with a weak (W/) ETag, not at all: another writer's object in its "
               "place is then copied and gets the source's ACL. -keep does the same.",
               "copy my-bucket/a.txt backup/a.txt -keep:acl"},
              {{"keep:meta"},
               "-keep:meta",
               "",
               "Keeps the source's metadata. Without -keep or -keep:meta the copy has only the "
               "metadata of -meta.",
               "copy my-bucket/a.txt backup/a.txt -keep:meta"},
              {{"cacl"},
               "-cacl:ACL",
               "a canned ACL: private, public-read, public-read-write, authenticated-read, "
               "bucket-owner-read, bucket-owner-full-control",
               "Gives the copy that ACL. With -keep or -keep:acl it is not sent, and the copy "
               "gets its source's ACL (a WARNING line says so). x-amz-grant-* in -meta beside it "
               "is refused before anything is copied, as the service refuses it. An x-amz-acl "
               "entry in -meta replaces it (a WARNING line names both).",
               "copy my-bucket/a.txt site/a.txt -cacl:public-read"},
              {{"e"},
               "-e",
               "",
               "The service stores the copy encrypted (AES256); an x-amz-server-side-encryption "
               "entry in -meta replaces it (a WARNING line names both).",
               "copy my-bucket/a.txt vault/a.txt -e"},
              {{"storageclass"},
               "-storageclass:CLASS",
               "a storage class the service knows: STANDARD, STANDARD_IA, REDUCED_REDUNDANCY, "
               "GLACIER, ...",
               "Stores the copy in that class; -rr and -ia replace it, and so does an "
               "x-amz-storage-class entry in -meta (a WARNING line names both).",
               "copy my-bucket/a.txt cold/a.txt -storageclass:GLACIER"},
              {{"rr"},
               "-rr",
               "",
               "Storage class REDUCED_REDUNDANCY, in place of -storageclass; -ia replaces it, "
               "whatever the order typed.",
               "copy my-bucket/a.txt tmp/a.txt -rr"},
              {{"ia"},
               "-ia",
               "",
               "Storage class STANDARD_IA, in place of -storageclass and -rr, whatever the "
               "order typed.",
               "copy my-bucket/a.txt cold/a.txt -ia"},
              {{"meta"},
               "-meta:ENTRIES",
               "NAME:VALUE entries separated by |: user metadata as x-amz-meta-NAME, or a header "
               "the service keeps with an object (Content-Type, Cache-Control, ...)",
               "The copy's metadata. An entry replaces the header a flag sets (x-amz-acl for "
               "-cacl, x-amz-server-side-encryption for -e, x-amz-storage-class for "
               "-storageclass, -rr or -ia), and a later entry an earlier one of the same name in "
               "any letter case: one header is sent, with the value given last, and a WARNING "
               "line after the settings names them. Refused before anything is sent: a name the "
               "service would not keep, x-amz-acl or -cacl beside x-amz-grant-* (the service "
               "refuses it), x-amz-meta-* and content headers with -keep or -keep:meta (the "
               "source's metadata stays), and x-amz-tagging (tags always come from the source). "
               "With -keep or -keep:acl the ACL headers are not sent, and the copy gets its "
               "source's ACL (a WARNING line says so).",
               "copy my-bucket/a.txt b/a.txt -meta:x-amz-meta-owner:ann|Cache-Control:no-cache"},
          }};
}

// getmeta acts on one object: it has no filter flags, and VersionFlag is called with refusals
// false, so its meaning is "Shows the headers of that version of the named object instead of its
// current one." with nothing after it.
FlagSection GetmetaFlags() {
  // -showmeta takes the same NAMES form as ls -showmeta, and here it only narrows which headers
  // are printed.
  return {"getmeta",
          "getmeta",
          {"getmeta"},
          "getmeta OBJECT shows an object's size, time, ETag, owner and headers (one HEAD "
          "request). Every word that is not one of its flags is part of the name.",
          false,
          "",
          {
              {{"showmeta"},
               "-showmeta[:NAMES]",
               "header-name wildcards separated by |; none: every header",
               "Shows only the headers whose names match.",
               "getmeta my-bucket/a.txt -showmeta:x-amz-meta-*"},
              VersionFlag("getmeta my-bucket/a.txt -version:3HL4kqtJlcpXroDTDmJ",
                          "Shows the headers of", false),
          }};
}

// setmeta reads the filter flags and can act on many objects, yet it has no -noconfirm or -version
// entry. Its note describes each change: the object is copied onto itself with the headers kept
// from its HEAD reply and its own ACL, read with GET ?acl.
FlagSection SetmetaFlags() {
  // Three switches come as +/- sets. The names {"e", "e:+"} share one entry because -e and -e:+
  // mean the same, while "e:-" has an entry of its own; rr and ia follow the same layout. The -e
  // text says only the first of -e, -e:+ and -e:- counts. The -rr and -ia texts say the object is
  // copied even when it already has that class.
  return {
      "setmeta",
      "setmeta",
      {"setmeta"},
      "setmeta TARGET changes the metadata of one object or of what a pattern, -r or a filter "
      "selects: each object is copied onto itself with the new metadata, what S3 keeps with it "
      "of its HEAD reply (its content headers, storage class, website redirect, encryption "
      "and object lock headers and x-amz-meta-* metadata; nothing a front end added) and its "
      "own ACL (read "
      "with GET ?acl and sent with the copy as grant headers; an ACL that is its owner's "
      "FULL_CONTROL alone as no ACL header, which makes an object of another account the "
      "writer's, with its FULL_CONTROL alone; one that grant headers cannot carry, a WRITE "
      "grant, put back by a separate request, PUT ?acl, after the copy, with every grant it "
      "had, under the requester as owner, the account the program signs as: a failure there "
      "is the object's error, naming the ACL it had); nothing is sent for an object that "
      "already has it. Every word "
      "that is not one of its flags is part of the name.",
      true,
      "",
      {
          {{"s"},
           "-s",
           "",
           "Also changes what the pattern selects in every folder below.",
           "setmeta my-bucket/*.html -s -meta:Cache-Control:max-age=600"},
          {{"r"},
           "-r",
           "",
           kRegexMeaning,
           "setmeta my-bucket/.*\\.css -r -meta:Content-Type:text/css"},
          {{"sim"},
           "-sim",
           "",
           "Shows what would change (Would set metadata for ...) and changes nothing.",
           "setmeta my-bucket/* -meta:x-amz-meta-team:web -sim"},
          {{"replace"},
           "-replace",
           "",
           "Replaces all of the object's metadata with the entries given (none: removes it "
           "all) instead of adding them to it.",
           "setmeta my-bucket/a.txt -replace -meta:x-amz-meta-owner:ann"},
          {{"meta"},
           "-meta:ENTRIES",
           "entries separated by |: NAME:VALUE sets, NAME alone removes; user metadata is "
           "x-amz-meta-NAME",
           "The metadata to set or remove. Names the service does not keep with an object, and "
           "ACL headers (use setacl), are refused before anything is sent.",
           "setmeta my-bucket/a.txt -meta:x-amz-meta-owner:ann|x-amz-meta-draft"},
          {{"e", "e:+"},
           "-e, -e:+",
           "",
           "The service stores the object encrypted (x-amz-server-side-encryption:AES256). Of "
           "-e, -e:+ and -e:- only the first one given counts.",
           "setmeta my-bucket/* -s -e"},
          {{"e:-"},
           "-e:-",
           "",
           "Removes the server-side encryption.",
           "setmeta my-bucket/a.txt -e:-"},
          {{"rr", "rr:+"},
           "-rr, -rr:+",
           "",
           "Storage class REDUCED_REDUNDANCY; the object is copied even when it has it already.",
           "setmeta my-bucket/tmp/* -rr"},
          {{"rr:-"},
           "-rr:-",
           "",
           "Removes the storage class entry: the copy is STANDARD.",
           "setmeta my-bucket/tmp/* -rr:-"},
          {{"ia", "ia:+"},
           "-ia, -ia:+",
           "",
           "Storage class STANDARD_IA; the object is copied even when it has it already.",
           "setmeta my-bucket/old/* -s -ia"},
          {{"ia:-"},
           "-ia:-",
           "",
           "Removes the storage class entry: the copy is STANDARD.",
           "setmeta my-bucket/old/* -ia:-"},
      }};
}

// getacl, like getmeta, reads one object and has no filter flags. VersionFlag with refusals false
// gives "Shows the ACL of that version of the named object instead of its current one."
FlagSection GetaclFlags() {
  // -showacl narrows the grants by grantee wildcards, the same form ls -showacl takes. -xml also
  // prints the ACL document as the service sent it.
  return {"getacl",
          "getacl",
          {"getacl"},
          "getacl OBJECT shows an object's owner and grants; with a bucket name alone, the "
          "bucket's. Every word that is not one of its flags is part of the name.",
          false,
          "",
          {
              {{"xml"},
               "-xml",
               "",
               "Also shows the ACL document as the service sent it.",
               "getacl my-bucket/a.txt -xml"},
              {{"showacl"},
               "-showacl[:GRANTEES]",
               "grantee wildcards separated by |; none: every grantee",
               "Shows only the grants of matching grantees.",
               "getacl my-bucket/a.txt -showacl:AllUsers|AuthenticatedUsers"},
              VersionFlag("getacl my-bucket/a.txt -version:3HL4kqtJlcpXroDTDmJ", "Shows the ACL of",
                          false),
          }};
}

// The five grant flags differ only in name, permission wording and example, so a lambda builds
// them.
FlagSection SetaclFlags() {
  // For example, grant("grant-read", "reading the object", ...) gives the names {"grant-read"},
  // the form "-grant-read:GRANTEE" and the meaning "Grants reading the object to the grantees.".
  // The values text, one or more grantees separated by commas, is the same for all five.
  const auto grant = [](const std::string& name, const std::string& permission,
                        const std::string& example) {
    // FlagHelp is named because a lambda cannot deduce its return type from a bare braced list.
    return FlagHelp{{name},
                    "-" + name + ":GRANTEE",
                    "one or more grantees in the forms above, separated by commas",
                    "Grants " + permission + " to the grantees.",
                    example};
  };
  // setacl reads the filter flags. Its note, not any flag entry, defines the GRANTEE forms that
  // the grant flags call "the forms above". The -cacl text says only the canned ACL is sent when
  // grants are given as well. Like setmeta, it has no -noconfirm or -version entry.
  return {
      "setacl",
      "setacl",
      {"setacl"},
      "setacl TARGET sets the ACL of one object or of what a pattern, -r or a filter selects: "
      "a canned ACL, or grants. A GRANTEE is written as the service reads it: "
      "uri=http://acs.amazonaws.com/groups/global/AllUsers (everyone), "
      "uri=http://acs.amazonaws.com/groups/global/AuthenticatedUsers (every signed-in "
      "account), uri=http://acs.amazonaws.com/groups/s3/LogDelivery, id=ID (an account's "
      "canonical ID: getacl shows it as Owner ID) or emailAddress=ADDRESS (where the service "
      "supports it); put the flag in double quotes when a blank follows a comma. The grants "
      "replace the object's whole ACL, the owner's own FULL_CONTROL grant included unless "
      "-grant-full-control names it again. A grantee the service cannot read is an error of "
      "the request: -grant-read:AllUsers (without uri=) gets a bare 400 InvalidArgument, and "
      "an id or address of no account an error too (RGW answers 404 NoSuchKey). Every word "
      "that is not one of its flags is part of the name.",
      true,
      "",
      {
          {{"s"},
           "-s",
           "",
           "Also changes what the pattern selects in every folder below.",
           "setacl my-bucket/site/* -s -cacl:public-read"},
          {{"r"}, "-r", "", kRegexMeaning, "setacl my-bucket/img-[0-9]+\\.png -r -cacl:private"},
          {{"sim"},
           "-sim",
           "",
           "Shows what would change (Would set ACL for ...) and changes nothing.",
           "setacl my-bucket/* -cacl:private -sim"},
          {{"cacl"},
           "-cacl:ACL",
           "a canned ACL: private, public-read, public-read-write, authenticated-read, "
           "bucket-owner-read, bucket-owner-full-control",
           "Sets that ACL; given with grants, only it is sent.",
           "setacl my-bucket/a.txt -cacl:public-read"},
          grant("grant-read", "reading the object",
                "setacl my-bucket/a.txt "
                "-grant-read:uri=http://acs.amazonaws.com/groups/global/AllUsers"),
          grant("grant-write", "writing",
                "setacl my-bucket/a.txt -grant-write:id=79a59df900b949e55d96a1e698fbacedfd6e09d98"),
          grant("grant-full-control", "every permission",
                "setacl my-bucket/a.txt \"-grant-full-control:id=OWNER_ID, id=PARTNER_ID\""),
          grant("grant-read-acp", "reading the ACL",
                "setacl my-bucket/a.txt -grant-read-acp:emailAddress=ann@example.com"),
          grant("grant-write-acp", "changing the ACL",
                "setacl my-bucket/a.txt -grant-write-acp:id=OWNER_ID"),
      }};
}

// mkbkt has one flag, -region, and no filter flags. The note records that the bucket name is taken
// as typed and is not resolved against the current location, unlike the object commands' targets.
FlagSection MkbktFlags() {
  return {"mkbkt",
          "mkbkt",
          {"mkbkt"},
          "mkbkt NAME creates a bucket; the name is taken as typed, never from the current "
          "location.",
          false,
          "",
          {
              {{"region"},
               "-region:REGION",
               "a region name",
               "Creates the bucket in that region (its location constraint); without it, in the "
               "service's default region.",
               "mkbkt my-new-bucket -region:eu-central-1"},
          }};
}

// Builds the fixed -orig and -all entries, then one entry for each bucket setting, in the order of
// the settings table.
FlagSection GetbktinfoFlags() {
  // Each row pairs a flag as typed (requestPayment keeps its capital P) with the words that finish
  // "Shows ...", so adding a row adds one entry to the section.
  const struct {
    // Spelled as typed after the "-"; used in the form and the example.
    const char* flag;
    // Completes the sentence "Shows ..."; the full stop is added when the meaning is built.
    const char* what;
  } settings[] = {
      {"acl", "its owner and grants"},
      {"cors", "its CORS rules (which other web sites may read it)"},
      {"lifecycle", "its lifecycle rules (expiry, moves to other storage classes)"},
      {"policy", "its bucket policy (a JSON document)"},
      {"location", "the region it is in"},
      {"logging", "where its access logs go"},
      {"notification", "its event notifications"},
      {"tagging", "its tags"},
      {"requestPayment", "who pays for requests: the owner or the requester"},
      {"versioning", "whether versioning is on (Enabled, Suspended, or never set)"},
      {"website", "its static web site settings"},
      {"accelerate", "its transfer acceleration state"},
      {"encryption", "its default encryption"},
  };
  // Built with -orig and -all first, so the setting flags follow them; it is not returned at once
  // because the loop appends to its flags.
  FlagSection section{
      "getbktinfo",
      "getbktinfo",
      {"getbktinfo"},
      "getbktinfo BUCKET shows the bucket's settings, each under its name; without a setting "
      "flag, all of them. A setting the bucket does not have (or the service does not keep) is "
      "an error line: the others are still shown, and the status is 1.",
      false,
      "",
      {
          {{"orig"},
           "-orig",
           "",
           "Shows each reply as the service sent it, instead of as indented JSON.",
           "getbktinfo my-bucket -policy -orig"},
          {{"all"},
           "-all",
           "",
           "Every setting (the same as giving none).",
           "getbktinfo my-bucket -all"},
      }};
  // The table has thirteen rows, so the section ends with fifteen flags: -orig, -all, then -acl
  // through -encryption.
  for (const auto& setting : settings) {
    std::string name = setting.flag;
    // Lookup names are lower case, while the form and the example keep the typed spelling.
    // requestPayment gives the name "requestpayment", the form "-requestPayment", the meaning
    // "Shows who pays for requests: the owner or the requester." and the example "getbktinfo
    // my-bucket -requestPayment". Only A to Z are changed; the other rows are already lower case.
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // The std::string wrappers are needed because two const char* values cannot be added; each +
    // here joins strings.
    section.flags.push_back({{name},
                             std::string("-") + setting.flag,
                             "",
                             std::string("Shows ") + setting.what + ".",
                             std::string("getbktinfo my-bucket -") + setting.flag});
  }
  return section;
}

// lsupl has one flag, -s, and no filter flags. The note names the three columns of its listing:
// ID, key and start time.
FlagSection LsuplFlags() {
  return {"lsupl",
          "lsupl",
          {"lsupl"},
          "lsupl FOLDER lists the unfinished multipart uploads of a bucket or folder: ID, key "
          "and start time.",
          false,
          "",
          {
              {{"s"}, "-s", "", "Also the uploads of every folder below.", "lsupl my-bucket/ -s"},
          }};
}

// rmupl narrows which uploads it aborts with -id or -file; both are described as searched in every
// folder and refused when empty. -s widens it to the folders below. Without BUCKET it works on the
// current folder.
FlagSection RmuplFlags() {
  // The note warns that put cannot resume an aborted upload, and the section has no -sim or
  // -noconfirm entry.
  return {"rmupl",
          "rmupl",
          {"rmupl"},
          "rmupl [BUCKET] aborts unfinished multipart uploads (all of the bucket, or of the "
          "current folder without BUCKET) and lists what is left. An aborted upload cannot be "
          "resumed by put.",
          false,
          "",
          {
              {{"id"},
               "-id:UPLOADID",
               "an upload ID as lsupl shows it; empty is refused",
               "Aborts only that upload, looked for in every folder.",
               "rmupl my-bucket -id:2~kWg8bGkBqP1mX0y"},
              {{"file"},
               "-file:KEY",
               "the whole key, folders included; empty is refused",
               "Aborts only the uploads of that key, looked for in every folder.",
               "rmupl my-bucket -file:backups/db.tar"},
              {{"s"}, "-s", "", "Also the uploads of every folder below.", "rmupl my-bucket -s"},
          }};
}

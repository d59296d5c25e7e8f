/*
 * Holds the help tables for writing conditions: the variables of S3 objects and local files, the
 * date and age groups, the program's functions, the operators and the worked filters. Each table
 * is a function-local static, built on its first call and returned by reference. Derived lists
 * join each date group's prefix with every date field, and with every age field where the group
 * has ages, to spell out whole names such as s3_date or s3_age_days. The lookup by name searches
 * those spelled-out names and then falls back to the metadata and grantee pattern rows, so the
 * pointers it returns stay valid for the life of the program.
 */
#include "conditions/condition_guide.hpp"

#include <boost/algorithm/string/predicate.hpp>

namespace {

using K = ValueKind;

// Default hints, one per value kind, used by Row when a row gives no hint of its own.
const char kNumberHint[] = "compare with a number, written without quotes, such as 1048576";
const char kTextHint[] = "compare with a text in quotes, such as 'report.pdf'";
const char kBooleanHint[] = "use it as a test of its own, or compare with true or false";

// Maps a kind to its default hint. The switch names all three enumerators, so the final return is
// reached only for a value outside them.
std::string DefaultHint(ValueKind kind) {
  switch (kind) {
    case K::kNumber:
      return kNumberHint;
    case K::kText:
      return kTextHint;
    case K::kBoolean:
      return kBooleanHint;
  }
  return {};
}

// Builds one table row. A null hint takes the kind's default, so s3_stem, a text with no hint,
// gets the hint that quotes 'report.pdf'. Rows whose own example differs from the default, such as
// s3_sizekb with 512, pass their hint explicitly.
VariableHelp Row(const char* name, ValueKind kind, const char* meaning, const char* example,
                 const char* hint = nullptr) {
  return VariableHelp{name, kind, meaning, example, hint ? hint : DefaultHint(kind)};
}

}  // namespace

// The word a kind is called by in messages and the manual. Boolean is "true/false" because such a
// variable is either used alone or compared with true or false.
const char* ValueKindWord(ValueKind kind) {
  switch (kind) {
    case K::kNumber:
      return "number";
    case K::kText:
      return "text";
    case K::kBoolean:
      return "true/false";
  }
  return "";
}

// Row order is the order EveryVariableHelp and ObjectConditionVariables list them in. The
// x_amz_meta_NAME and s3_acl_GRANTEE rows stand for whole families of names, and FindVariableHelp
// reaches them by prefix. Header variables are named with underscores, but their examples use the
// hyphenated spelling their meanings say is also accepted, such as cache-control.
const std::vector<VariableHelp>& ObjectVariableHelp() {
  static const std::vector<VariableHelp> rows = {
      Row("s3_name", K::kText, "the last part of the key (the name without its folders)",
          "s3_name = 'report.pdf'", "compare with a text in quotes, such as 'report.pdf'"),
      Row("s3_path", K::kText, "the whole key, folders included",
          "s3_path starts_with 'logs/2026/'",
          "compare with a text in quotes, such as 'logs/2026/app.log'"),
      Row("s3_extension", K::kText, "the extension of the name, with its dot (empty when none)",
          "s3_extension isoneof {'.jpg', '.png'}", "compare with a text in quotes, such as '.jpg'"),
      Row("s3_stem", K::kText, "the name without its extension", "s3_stem ends_with '-old'"),
      Row("s3_size", K::kNumber, "the size in bytes", "s3_size > 1048576"),
      Row("s3_sizekb", K::kNumber, "the size in whole KiB (1024 bytes)", "s3_sizekb >= 512",
          "compare with a number, written without quotes, such as 512"),
      Row("s3_sizemb", K::kNumber, "the size in whole MiB (1048576 bytes)", "s3_sizemb >= 100",
          "compare with a number, written without quotes, such as 100"),
      Row("s3_md5", K::kText,
          "the ETag: the MD5 of the content in hexadecimal, or for an object uploaded in parts "
          "the digest of the parts' digests, \"-\" and the number of parts",
          "s3_md5 = 'd41d8cd98f00b204e9800998ecf8427e'"),
      Row("s3_etag", K::kText, "the ETag (the same text as s3_md5)", "s3_etag contains '-'"),
      Row("s3_owner", K::kText, "the owner's display name", "s3_owner = 'tester'"),
      Row("s3_owner_id", K::kText, "the owner's canonical ID", "s3_owner_id <> ''"),
      Row("s3_storage_class", K::kText,
          "the storage class the listing gives (STANDARD, STANDARD_IA, GLACIER, "
          "REDUCED_REDUNDANCY, ...)",
          "s3_storage_class = 'GLACIER'", "compare with a text in quotes, such as 'GLACIER'"),
      Row("s3_is_directory", K::kBoolean, "the entry is a folder of the listing",
          "s3_is_directory = false"),
      Row("s3_exists", K::kBoolean, "the object has an ETag (put: the file is stored already)",
          "s3_exists"),
      Row("s3_version_id", K::kText, "the version ID (-inclversions)", "s3_version_id <> 'null'"),
      Row("s3_is_latest_version", K::kBoolean,
          "the entry is the latest version of its key (only in listings of versions)",
          "s3_is_latest_version = false"),
      Row("s3_is_delete_marker", K::kBoolean, "the entry is a delete marker (listings of versions)",
          "s3_is_delete_marker"),
      Row("s3_prev_version_num", K::kNumber,
          "the place of the version in its key's list: 0 for the latest, 1 for the one before, ...",
          "s3_prev_version_num >= 3", "compare with a number, written without quotes, such as 3"),
      Row("cache_control", K::kText, "the Cache-Control header (also written cache-control)",
          "cache-control contains 'no-cache'"),
      Row("s3_object_max_age", K::kNumber, "the max-age value of the Cache-Control header",
          "s3_object_max_age < 3600",
          "compare with a number, written without quotes, such as 3600"),
      Row("content_type", K::kText, "the Content-Type header (also written content-type)",
          "content-type starts_with 'image/'",
          "compare with a text in quotes, such as 'text/plain'"),
      Row("x_amz_server_side_encryption", K::kText,
          "the x-amz-server-side-encryption header: AES256 when the service encrypts the object",
          "x-amz-server-side-encryption = 'AES256'"),
      Row("x_amz_website_redirect_location", K::kText, "the x-amz-website-redirect-location header",
          "x-amz-website-redirect-location <> ''"),
      Row("x_amz_version_id", K::kText, "the x-amz-version-id header", "x-amz-version-id <> ''"),
      Row("x_amz_expiration", K::kText,
          "the x-amz-expiration header (when a lifecycle rule will expire the object)",
          "x-amz-expiration <> ''"),
      Row("s3_object_expires", K::kBoolean, "the object has an x-amz-expiration header",
          "s3_object_expires"),
      Row("x_amz_restore", K::kText, "the x-amz-restore header of an archived object",
          "x-amz-restore contains 'expiry-date='"),
      Row("glacier_restored", K::kBoolean,
          "the object has an x-amz-restore header (a restore was asked for, finished or not)",
          "glacier_restored"),
      Row("restore_ongoing_request", K::kBoolean, "a restore of the object is still running",
          "restore_ongoing_request = false"),
      Row("x_amz_meta_NAME", K::kText,
          "the user metadata header x-amz-meta-NAME (also written x-amz-meta-NAME; empty when the "
          "object has none). Conditions are read in lower case, so a header named with capitals "
          "is reached only by its lower-case name when the service keeps it so",
          "x-amz-meta-color = 'blue'", "compare with a text in quotes, such as 'blue'"),
      Row("s3_acl_GRANTEE", K::kText,
          "the permissions GRANTEE has, joined by commas (READ, WRITE, READ_ACP, WRITE_ACP, "
          "FULL_CONTROL); GRANTEE is the display name in lower case, or allusers, "
          "authenticatedusers, logdelivery for the groups; empty when none",
          "s3_acl_allusers contains 'READ'", "compare with a text in quotes, such as 'READ'"),
      Row("s3_acl", K::kText, "every grant as GRANTEE:PERMISSIONS, joined by |, in grantee order",
          "s3_acl contains 'AllUsers:'", "compare with a text in quotes, such as 'AllUsers:READ'"),
      Row("s3_acl_is_private", K::kBoolean, "only the owner has access (FULL_CONTROL)",
          "s3_acl_is_private"),
      Row("s3_acl_is_public_read", K::kBoolean,
          "the owner has FULL_CONTROL, everyone READ, and there is no other grant",
          "s3_acl_is_public_read"),
      Row("s3_acl_is_public_read_write", K::kBoolean,
          "the owner has FULL_CONTROL, everyone READ and WRITE, and there is no other grant",
          "s3_acl_is_public_read_write"),
  };
  // The static outlives every caller, so references and pointers into it never dangle.
  return rows;
}

// Local files are named without a prefix, which is why their date group in DateGroups also has an
// empty prefix.
const std::vector<VariableHelp>& LocalFileVariableHelp() {
  static const std::vector<VariableHelp> rows = {
      Row("name", K::kText, "the file's name without its folders", "name matches '*.log'",
          "compare with a text in quotes, such as 'notes.txt'"),
      Row("path", K::kText, "the file's path as put found it", "path contains '/cache/'",
          "compare with a text in quotes, such as 'photos/2026/a.jpg'"),
      Row("extension", K::kText, "the extension of the name, with its dot", "extension = '.tmp'",
          "compare with a text in quotes, such as '.jpg'"),
      Row("stem", K::kText, "the name without its extension", "stem starts_with 'draft'"),
      Row("size", K::kNumber, "the size in bytes (0 for a folder)", "size < 1048576"),
      Row("sizekb", K::kNumber, "the size in whole KiB", "sizekb > 64",
          "compare with a number, written without quotes, such as 64"),
      Row("sizemb", K::kNumber, "the size in whole MiB", "sizemb > 100",
          "compare with a number, written without quotes, such as 100"),
      Row("md5", K::kText,
          "the MD5 of the content in hexadecimal (the multipart ETag form when the stored object "
          "has one; \"no calc\" when it is not needed, \"calc_error\" when the file cannot be "
          "read)",
          "md5 <> s3_md5"),
      Row("etag", K::kText, "the same text as md5, computed only when the file has a stored object",
          "etag <> s3_etag"),
  };
  // Returned by reference, like the object table. EveryVariableHelp copies it after the object
  // rows.
  return rows;
}

// Each group becomes names by joining its prefix with each DateFields field ("s3_" + "date" gives
// s3_date, "" + "date" gives date), and its age_prefix with each AgeFields field ("s3_age_" +
// "days" gives s3_age_days). curr_ has an empty age_meaning, so it has no age names. The expiry_
// groups reuse their prefix for ages. Their names still do not collide, because the age fields
// (months, days, hours, mins, secs) differ from the date fields (day, minute, second).
const std::vector<DateGroupHelp>& DateGroups() {
  static const std::vector<DateGroupHelp> groups = {
      {"curr_", "the current local time", "every condition", "", ""},
      {"s3_", "the object's last modification, in UTC", "objects", "s3_age_",
       "time since the last modification"},
      {"", "the local file's last write, in UTC", "local files (put)", "age_",
       "time since the last write"},
      {"expiry_", "when a lifecycle rule expires the object (x-amz-expiration)",
       "objects that have that header", "expiry_", "time until then"},
      {"restore_expiry_", "when the restored copy of an archived object expires (x-amz-restore)",
       "objects that have that header", "restore_expiry_", "time until then"},
  };
  return groups;
}

// Text fields keep their quotes in example_value so it can be pasted into an example condition as
// is: "s3_date >= '2026-12-01'".
const std::vector<FieldHelp>& DateFields() {
  static const std::vector<FieldHelp> fields = {
      {"date", K::kText, "the date as YYYY-MM-DD", "'2026-12-01'"},
      {"year", K::kNumber, "the year", "2026"},
      {"month", K::kNumber, "the month, 1 to 12", "12"},
      {"day", K::kNumber, "the day of the month, 1 to 31", "1"},
      {"dayofweek", K::kNumber, "the weekday, 0 Sunday to 6 Saturday", "2"},
      {"dayofyear", K::kNumber, "the day of the year, 1 to 366", "335"},
      {"endofmonth", K::kText, "the last day of that month, as YYYY-MM-DD", "'2026-12-31'"},
      {"weeknumber", K::kNumber, "the ISO 8601 week, 1 to 53", "49"},
      {"hour", K::kNumber, "the hour, 0 to 23", "13"},
      {"minute", K::kNumber, "the minute, 0 to 59", "30"},
      {"second", K::kNumber, "the second, 0 to 59", "0"},
      {"time", K::kText, "the time of day as HH:MM:SS", "'13:30:00'"},
      {"timestamp", K::kNumber, "seconds since 1970-01-01 00:00:00 on the same clock",
       "1796131800"},
  };
  return fields;
}

// Every age field is a number. The example values become both the examples and the hints of the
// age variables.
const std::vector<FieldHelp>& AgeFields() {
  static const std::vector<FieldHelp> fields = {
      {"months", K::kNumber, "calendar months between the two dates, the days not counted", "6"},
      {"days", K::kNumber, "whole days", "30"},
      {"hours", K::kNumber, "whole hours", "48"},
      {"mins", K::kNumber, "whole minutes", "90"},
      {"secs", K::kNumber, "seconds", "3600"},
  };
  return fields;
}

namespace {

// The days of a group's ages, offered in the hint of its date texts.
std::string DaysName(const DateGroupHelp& group) {
  // Only groups with ages have a days name, so the hint for curr_date offers no age to use
  // instead.
  if (group.age_meaning.empty()) return {};
  return group.age_prefix + "days";
}

// The type-error hint for one spelled-out date variable. For s3_date it reads "compare with a date
// text such as '2026-12-01' or use s3_age_days". For curr_date it stops after the date text. For
// the local group's time it ends "or use hour", because the prefix is empty. Every numeric field
// gets the number hint with its own example value, such as 2026 for year.
std::string FieldHint(const DateGroupHelp& group, const FieldHelp& field) {
  const std::string days = DaysName(group);
  const std::string or_days = days.empty() ? "" : " or use " + days;
  if (field.field == "date" || field.field == "endofmonth") {
    return "compare with a date text such as '2026-12-01'" + or_days;
  }
  if (field.field == "time") {
    return "compare with a time text such as '13:30:00' or use " + group.prefix + "hour";
  }
  return "compare with a number, written without quotes, such as " + field.example_value;
}

std::string FieldExample(const std::string& name, const FieldHelp& field) {
  // Text fields get ">=" because these date and time forms sort in character order the same way as
  // in time: "s3_date >= '2026-12-01'". Number fields get "=": "s3_year = 2026".
  const char* op = field.kind == K::kText ? " >= " : " = ";
  return name + op + field.example_value;
}

// The date group's variables and those of its ages, spelled out.
void AppendGroupVariables(const DateGroupHelp& group, std::vector<VariableHelp>& every) {
  // The meaning joins the field and the group's time, such as "the year of the object's last
  // modification, in UTC".
  for (const FieldHelp& field : DateFields()) {
    const std::string name = group.prefix + field.field;
    every.push_back(VariableHelp{name, field.kind, field.meaning + " of " + group.time,
                                 FieldExample(name, field), FieldHint(group, field)});
  }
  // Groups with no ages (curr_) stop after their date fields.
  if (group.age_meaning.empty()) return;
  for (const FieldHelp& field : AgeFields()) {
    const std::string name = group.age_prefix + field.field;
    // The age example is always "name > value", such as "s3_age_days > 30". The meaning reads
    // "whole days: time since the last modification".
    every.push_back(VariableHelp{
        name, field.kind, field.meaning + ": " + group.age_meaning,
        name + " > " + field.example_value,
        "compare with a number, written without quotes, such as " + field.example_value});
  }
}

// These must equal the prefix strings in DateGroups, because WithDateGroups picks groups by
// comparing against them.
const char kCurrentTimePrefix[] = "curr_";
const char kLocalFilePrefix[] = "";

// The rows, then their date groups, the current time's last.
std::vector<VariableHelp> WithDateGroups(std::vector<VariableHelp> rows, bool local_files) {
  for (const DateGroupHelp& group : DateGroups()) {
    // Skips curr_ here so it can come last. It also keeps only the local group for local files,
    // and only the other groups (s3_, expiry_, restore_expiry_) for objects: the test `(prefix ==
    // "") != local_files` is true exactly when the group is on the wrong side.
    if (group.prefix == kCurrentTimePrefix || (group.prefix == kLocalFilePrefix) != local_files) {
      continue;
    }
    AppendGroupVariables(group, rows);
  }
  // A second pass appends the curr_ group after the condition's own variables.
  for (const DateGroupHelp& group : DateGroups()) {
    if (group.prefix == kCurrentTimePrefix) AppendGroupVariables(group, rows);
  }
  return rows;
}

}  // namespace

// Unlike the per-condition lists, this keeps every group in table order, so curr_ comes first
// among the date groups. The object rows come before the local ones.
std::vector<VariableHelp> EveryVariableHelp() {
  std::vector<VariableHelp> every = ObjectVariableHelp();
  const auto& local = LocalFileVariableHelp();
  every.insert(every.end(), local.begin(), local.end());
  for (const DateGroupHelp& group : DateGroups()) AppendGroupVariables(group, every);
  return every;
}

// Object rows, then the s3_, expiry_ and restore_expiry_ groups, then curr_.
std::vector<VariableHelp> ObjectConditionVariables() {
  return WithDateGroups(ObjectVariableHelp(), false);
}

// Local-file rows, then the unprefixed date and age_ names, then curr_.
std::vector<VariableHelp> LocalFileConditionVariables() {
  return WithDateGroups(LocalFileVariableHelp(), true);
}

// The spelled-out list is built once into its own static, so the returned pointer remains valid.
// The exact match is case-sensitive and comes first. That is why s3_acl_is_private finds its own
// row before the s3_acl_ prefix test could claim it, and why a pattern row's own name, such as
// x_amz_meta_NAME, is found directly.
const VariableHelp* FindVariableHelp(const std::string& name) {
  static const std::vector<VariableHelp> every = EveryVariableHelp();
  for (const VariableHelp& row : every) {
    if (row.name == name) return &row;
  }
  // Names the object gives: its metadata headers and its grantees.
  const auto pattern = [](const char* row_name) -> const VariableHelp* {
    // Searches the same static list as the exact match, so the pattern row it returns lives as
    // long as the program.
    for (const VariableHelp& row : every) {
      if (row.name == row_name) return &row;
    }
    // Reached only if the pattern row's name is absent from the tables.
    return nullptr;
  };
  // The prefix test ignores case, unlike the exact match. X_AMZ_META_color reaches the metadata
  // row, but S3_SIZE gives null. The size test needs at least one character after the 11-character
  // prefix, so "x_amz_meta_" alone is no variable.
  if (boost::algorithm::istarts_with(name, "x_amz_meta_") && name.size() > 11) {
    return pattern("x_amz_meta_NAME");
  }
  // Any s3_acl_ name not matched exactly above counts as a grantee: s3_acl_allusers and
  // s3_acl_tester both get the GRANTEE row. The 7-character prefix alone does not.
  if (boost::algorithm::istarts_with(name, "s3_acl_") && name.size() > 7) {
    return pattern("s3_acl_GRANTEE");
  }
  // Null for any other name, including a known variable written with capitals.
  return nullptr;
}

// Help rows only: the name, how a call is written, what it returns and an example. Their order is
// the order they are listed in.
const std::vector<FunctionHelp>& ProgramFunctionHelp() {
  static const std::vector<FunctionHelp> rows = {
      {"file_exists", "file_exists(PATH)", "true when the local file PATH exists (not a folder)",
       "file_exists('/tmp/stop') = false"},
      {"folder_exists", "folder_exists(PATH)", "true when the local folder PATH exists",
       "folder_exists('/mnt/backup')"},
      {"running_process_exists", "running_process_exists(PATTERNS)",
       "true when a running program's name matches one of the wildcard patterns (separated by "
       "commas or blanks)",
       "running_process_exists('rsync') = false"},
      {"get_env", "get_env(NAME)",
       "the environment variable NAME in lower case (its name in any case); the number 0 when it "
       "is not set",
       "get_env('BACKUP_MODE') = 'full'"},
      {"to_lower", "to_lower(TEXT)", "TEXT with the letters A to Z in lower case",
       "to_lower(s3_owner) = 'tester'"},
      {"ip_address_matches", "ip_address_matches(PATTERNS)",
       "true when an IPv4 address of this machine matches one of the wildcard patterns",
       "ip_address_matches('10.1.*')"},
      {"pad", "pad(VALUE, WIDTH, FILL)",
       "VALUE as text, with the first character of FILL put in front until it is WIDTH "
       "characters long",
       "pad(s3_month, 2, '0') = '03'"},
      {"concat", "concat(VALUE, VALUE)", "both values as texts, one after the other",
       "concat(s3_year, pad(s3_month, 2, '0')) = '202603'"},
      {"is_lowercase", "is_lowercase(TEXT)", "true when TEXT has no upper-case letter",
       "is_lowercase(s3_name) = false"},
      {"mid", "mid(TEXT, START, COUNT)",
       "COUNT characters of TEXT from position START (the first is 1); a COUNT of 0 takes the rest",
       "mid(s3_name, 1, 4) = '2026'"},
      {"value", "value(TEXT)", "the whole number at the start of TEXT (0 when none)",
       "value(mid(s3_name, 1, 4)) >= 2020"},
      {"extract", "extract(TEXT, REGEX)",
       "the part of TEXT that group 1 of the regular expression REGEX finds (empty when none)",
       "extract(s3_name, '^([a-z]+)-') = 'backup'"},
      {"extract_value", "extract_value(TEXT, KEY)",
       "the number after KEY= in a list of settings such as a Cache-Control value (0 when none)",
       "extract_value(cache-control, 'max-age') > 3600"},
  };
  return rows;
}

// Only meanings and examples. The order of the rows does not encode precedence, which is the
// engine's.
const std::vector<OperatorHelp>& OperatorMeanings() {
  static const std::vector<OperatorHelp> rows = {
      {"^", "power", "2 ^ 10 = 1024"},
      {"*", "multiplication", "s3_sizekb * 1024 <= s3_size"},
      {"/", "division", "s3_size / 1024 > 512"},
      {"+", "addition", "s3_year + 1 = curr_year"},
      {"-", "subtraction", "curr_year - s3_year >= 2"},
      {"//", "joins two texts", "s3_stem // s3_extension = s3_name"},
      {"<<", "shifts a whole number's bits left", "s3_size > 1 << 20"},
      {">>", "shifts a whole number's bits right", "s3_size >> 20 >= 100"},
      {"<", "less than (numbers, or texts in character order)", "s3_size < 1024"},
      {">", "greater than", "s3_date > '2026-01-31'"},
      {"<=", "less than or equal", "s3_age_days <= 7"},
      {">=", "greater than or equal", "s3_date >= '2026-01-01'"},
      {"=", "equal (texts with regard to case)", "s3_storage_class = 'STANDARD'"},
      {"<>", "not equal", "s3_owner <> 'tester'"},
      {"%", "remainder of a whole-number division", "s3_size % 2 = 0"},
      {"contains",
       "the left text contains the wildcard pattern (* for any run of characters; "
       "without regard to case); a name or value of an object or file on the right is "
       "plain text",
       "s3_path contains '/backup/'"},
      {"starts_with", "the left text starts with the wildcard pattern",
       "s3_name starts_with 'IMG_'"},
      {"ends_with", "the left text ends with the wildcard pattern", "s3_name ends_with '.jpg'"},
      {"matches",
       "one text matches the other as a wildcard pattern, whole; the pattern is the side "
       "you wrote as a text in quotes (either, when both are), never a name or value of an "
       "object or file, whose * is a character",
       "s3_name matches 'report-*.pdf'"},
      {"regex_matches",
       "the left text matches the regular expression on the right, whole, with regard to case "
       "((?i) at its start ignores case)",
       "s3_name regex_matches '(?i)img_[0-9]+\\.jpe?g'"},
      {"isoneof", "the left value is one of the list in braces (texts as wildcard patterns)",
       "s3_extension isoneof {'.jpg', '.png'}"},
      {"isnotoneof", "the left value is none of the list",
       "s3_storage_class isnotoneof {'GLACIER'}"},
      {"==", "equal (the engine's own form of =)", "s3_sizemb == 0"},
      {"!=", "not equal (the engine's own form of <>)", "s3_owner != ''"},
      {"&", "bitwise and of whole numbers", "(s3_size & 1) = 1"},
      {"|", "bitwise or of whole numbers", "(s3_size | 1) > 0"},
      {"&&", "both tests are true", "s3_size > 0 && s3_is_directory = false"},
      {"and", "both tests are true", "s3_size > 0 and s3_age_days > 30"},
      {"or", "either test is true", "s3_extension = '.tmp' or s3_extension = '.bak'"},
      {"xor", "exactly one of the tests is true", "s3_acl_is_private xor s3_exists"},
      {"||", "either test is true", "s3_sizemb > 100 || s3_age_days > 365"},
  };
  return rows;
}

// Each condition is written as typed, with single-quoted texts, and WorkedFilterCondition turns
// them into what the evaluator reads. The last two set local_files because they filter put's local
// files and use the unprefixed names. Rows sharing a topic are kept next to each other.
const std::vector<WorkedFilter>& WorkedFilters() {
  static const std::vector<WorkedFilter> filters = {
      {"by size", "ls -s", "s3_size > 104857600", "objects larger than 100 MiB", false},
      {"by size", "ls -s", "s3_sizemb >= 1 and s3_sizemb < 10",
       "objects of 1 MiB or more and less than 10 MiB", false},
      {"by age", "del logs/* -s -sim", "s3_age_days > 30",
       "objects last changed more than 30 days ago (-sim only shows what would be deleted)", false},
      {"by date", "ls -s", "s3_date >= '2026-01-01' and s3_date <= '2026-03-31'",
       "objects last changed in the first quarter of 2026 (UTC)", false},
      {"by date", "ls -s", "s3_year = curr_year and s3_month = curr_month",
       "objects changed this month", false},
      {"by name pattern", "ls -s", "s3_name matches '*.jpg'", "objects whose name ends in .jpg",
       false},
      {"by name pattern", "setacl * -s -cacl:public-read", "s3_extension isoneof {'.html', '.css'}",
       "HTML and CSS objects, made public", false},
      {"by name pattern", "ls -s", "s3_name regex_matches '(?i)img_[0-9]{4}\\.jpe?g'",
       "IMG_1234.jpg, img_0001.JPEG and the like", false},
      {"by metadata", "ls -s", "x-amz-meta-color = 'blue'",
       "objects whose metadata color is blue (a HEAD request per object)", false},
      {"by metadata", "setmeta * -s -meta:Cache-Control:max-age=86400",
       "content-type starts_with 'image/'", "images, given a Cache-Control header", false},
      {"by ACL", "ls -s", "s3_acl_is_public_read", "objects that everyone may read", false},
      {"by ACL", "setacl * -s -cacl:private", "s3_acl_allusers <> ''",
       "objects with any grant to everyone, made private", false},
      {"by storage class", "restore * -s -days:7", "s3_storage_class = 'GLACIER'",
       "archived objects, restored for 7 days", false},
      {"local files by age", "put *.log logs/", "age_days < 7",
       "log files written in the last week", true},
      {"local files by size", "put photos/ -s", "size < 20 * 1048576 and extension <> '.tmp'",
       "files under 20 MiB that are not .tmp files", true},
  };
  return filters;
}

// The condition is wrapped in double quotes on the command line, which is why its own texts are
// written in single quotes. The first filter gives: ls -s -cond:"s3_size > 104857600".
std::string WorkedFilterLine(const WorkedFilter& filter) {
  return filter.command + " -cond:\"" + filter.condition + "\"";
}

std::string WorkedFilterCondition(const WorkedFilter& filter) {
  // Every single quote is replaced, so "s3_name matches '*.jpg'" becomes s3_name matches "*.jpg".
  std::string condition = filter.condition;
  for (char& c : condition) {
    if (c == '\'') c = '"';
  }
  return condition;
}
